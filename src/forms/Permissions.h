#pragma once
// The user's restrictions on the current screen program, as the server keeps them: the list
// form reads them at every showing, the record form at every new or changed row.
class QObject;

namespace forms {

struct Permissoes {
    bool NO_Insert = false;  // may not insert
    bool NO_Update = false;  // may not change
    bool NO_Delete = false;  // may not delete
};

// Runs the permission statement on a query of its own on "Data_Base", owned by `owner` and
// freed before returning, also on failure (which propagates). Each flag holds exactly when
// its column is 1.
Permissoes LePermissoes(QObject *owner);

} // namespace forms
