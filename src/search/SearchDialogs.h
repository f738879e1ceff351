#pragma once
// The shared search dialogs. Screens never create a search dialog: they call Open on one of
// these instances, which live from the library's load block until LibExit; the report search
// dialog lives on until the library is unloaded, with the objects the library owns.
//
//     load block:  search::createSearchDialogs(&host::library::adopt);
//     LibExit:     search::freeSearchDialogs();
//
// Each reference is cleared when its dialog goes, however it goes (freed here, or with the
// objects the library owns when it is unloaded).
#include "search/TF_PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal2.h"
#include "search/TF_PesquisaGlobal5.h"
#include "search/TF_PesquisaGlobal5Report.h"

#include <functional>

class QObject;

extern TF_PesquisaGlobal *F_PesquisaGlobal;
extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;

namespace search {

// Creates F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5 and F_PesquisaGlobal5Report,
// in this order, each a top-level dialog handed to `owner` (the library's owner of
// application-wide objects) as it is created. An instance that already exists is kept.
void createSearchDialogs(const std::function<void(QObject *)> &owner = {});

// Frees F_PesquisaGlobal, F_PesquisaGlobal2 and F_PesquisaGlobal5, one after the other,
// clearing each reference before freeing its dialog. F_PesquisaGlobal5Report stays: it goes
// with its owner.
void freeSearchDialogs();

} // namespace search
