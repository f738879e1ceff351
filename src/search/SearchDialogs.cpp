#include "search/SearchDialogs.h"

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace search {

namespace {

template <typename Form>
void create(Form *&instance, const std::function<void(QObject *)> &owner)
{
    if (instance)
        return;
    instance = new Form;
    if (owner)
        owner(instance);
}

template <typename Form>
void release(Form *&instance)
{
    Form *form = instance;
    instance = nullptr;
    delete form;
}

} // namespace

void createSearchDialogs(const std::function<void(QObject *)> &owner)
{
    create(F_PesquisaGlobal, owner);
    create(F_PesquisaGlobal2, owner);
    create(F_PesquisaGlobal5, owner);
    create(F_PesquisaGlobal5Report, owner);
}

void freeSearchDialogs()
{
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
}

} // namespace search
