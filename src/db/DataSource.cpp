#include "db/DataSource.h"

namespace db {

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::DataSource(DataSet *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_dataSet = dataSet;
    connectDataSet();
    Q_EMIT dataSetChanged();
    Q_EMIT stateChanged();
    Q_EMIT dataChanged(nullptr);
}

void DataSource::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT stateChanged();
    Q_EMIT dataChanged(nullptr);
}

DataSetState DataSource::state() const
{
    return m_dataSet && m_enabled ? m_dataSet->state() : DataSetState::Inactive;
}

bool DataSource::edit()
{
    if (!m_dataSet || !m_enabled)
        return false;
    if (m_autoEdit && m_dataSet->state() == DataSetState::Browse)
        m_dataSet->edit();
    return m_dataSet->isEditing();
}

void DataSource::connectDataSet()
{
    if (!m_dataSet)
        return;
    DataSet *dataSet = m_dataSet.data();
    auto whole = [this] {
        if (m_enabled)
            Q_EMIT dataChanged(nullptr);
    };
    auto state = [this] {
        if (m_enabled)
            Q_EMIT stateChanged();
    };
    m_connections << connect(dataSet, &DataSet::recordChanged, this, [this](Field *field) {
        if (m_enabled)
            Q_EMIT dataChanged(field);
    });
    // Opening always ends by telling the new current record (currentChanged), so opened()
    // adds nothing but filling every bound control once more each time the dataset opens.
    m_connections << connect(dataSet, &DataSet::currentChanged, this, whole);
    m_connections << connect(dataSet, &DataSet::layoutChanged, this, whole);
    m_connections << connect(dataSet, &DataSet::closed, this, whole);
    m_connections << connect(dataSet, &DataSet::stateChanged, this, state);
    m_connections << connect(dataSet, &DataSet::updateRecordRequested, this, [this] {
        if (m_enabled)
            Q_EMIT updateData();
    });
}

} // namespace db
