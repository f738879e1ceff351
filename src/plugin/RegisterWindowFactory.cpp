#include "plugin/RegisterWindowFactory.h"

#include "property/TF_PropriedadeRural.h"

namespace host {

QPointer<QDialog> F_PropriedadeRural;

QDialog *createRegisterWindow()
{
    return new TF_PropriedadeRural;
}

} // namespace host
