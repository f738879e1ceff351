#pragma once
// What data-aware widgets and grid models bind to: a dataset, seen through signals.
//
//  - dataChanged(field): a field of the current record changed; nullptr when the whole
//    record did (another record, open, close, post, cancel, refresh).
//  - stateChanged(): the dataset opened, closed, or went into or out of editing.
//  - updateData(): the dataset is about to post or move; widgets write their pending text.
//  - edit(): a widget starts a change; with autoEdit on, the dataset goes into edit state.
#include "db/DataSet.h"

#include <QObject>
#include <QPointer>

namespace db {

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet.data(); }
    void setDataSet(DataSet *dataSet);
    // A disabled source tells nothing, as if it had no dataset.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    DataSetState state() const;

    // Puts the dataset into edit state when autoEdit allows it; returns whether the dataset
    // is editing afterwards.
    bool edit();

Q_SIGNALS:
    void dataChanged(db::Field *field);
    void stateChanged();
    void updateData();
    // Another dataset (or none) is behind the source now.
    void dataSetChanged();

private:
    void connectDataSet();

    QPointer<DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    bool m_enabled = true;
    bool m_autoEdit = true;
};

} // namespace db
