#pragma once
// Until the search area has its filter dialog, the tests of the list form's exchange with it
// link this stand-in, which plays the dialog's side as each test scripts it.
#include "search/TF_FiltroGlobal2.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace formstest {

struct FiltroScript {
    // What Filtro does: read and write the dialog's criteria, set OK, narrow the list.
    std::function<void(TF_FiltroGlobal2 &dialog, db::Query &mainTable)> filtro;
    // Every dialog created, for telling whether it was released.
    QList<QPointer<TF_FiltroGlobal2>> created;
};

FiltroScript &filtroScript();

} // namespace formstest
