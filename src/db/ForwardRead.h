#pragma once
// Reading a dataset once, from its first record to its end, as the exports do, in as little
// memory as the dataset allows:
//
//  - a closed dataset is opened for the reading alone, forward-only (its rows are dropped as
//    they are passed), and closed again at the end, its reading mode as before;
//  - an open forward-only one is read from its first record: where it stands when it has not
//    left it, else opened again (its statement runs again); it is left where the reading
//    ended;
//  - an open two-way one (a grid's) is read in place, row by row, without moving its current
//    record; the rows it fetches stay with it, as its grid needs them.
//
//     db::ForwardRead rows(dataSet);
//     for (int row = 0; rows.next(); ++row)
//         write(row, rows.value(column));
#include <QVariant>

namespace db {

class DataSet;

// Makes a dataset ready to be read from its first record: a closed one is opened, a
// forward-only one that has left its first record is opened again.
void startReading(DataSet &dataSet);

class ForwardRead {
public:
    explicit ForwardRead(DataSet &dataSet);
    ~ForwardRead();
    ForwardRead(const ForwardRead &) = delete;
    ForwardRead &operator=(const ForwardRead &) = delete;

    // Goes to the next record (the first one at the first call); false when there is none.
    bool next();
    // The value of a field (by index) of the record reached.
    QVariant value(int fieldIndex) const;
    // How many records the reading goes through, once the dataset knows it; 0 before.
    qint64 knownCount() const;

private:
    DataSet &m_dataSet;
    bool m_inPlace = false;
    bool m_openedHere = false;
    bool m_wasUniDirectional = false;
    bool m_controlsHeld = false;
    bool m_started = false;
    int m_row = -1; // in place: the row reached
};

} // namespace db
