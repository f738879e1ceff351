#pragma once
// The register form that Ex_F_PropriedadeRural shows.
#include <QDialog>
#include <QPointer>

namespace host {

// The register form created last by Ex_F_PropriedadeRural (null once it is freed).
extern QPointer<QDialog> F_PropriedadeRural;

// A new register form, without a parent: the library owns it (see host/Library.h).
QDialog *createRegisterWindow();

} // namespace host
