#include "db/ForwardRead.h"

#include "db/DataSet.h"

namespace db {

namespace {

// Rows fetched at a time by a reading in place.
constexpr int kFetchRun = 1024;

} // namespace

void startReading(DataSet &dataSet)
{
    if (!dataSet.active()) {
        dataSet.open();
        return;
    }
    if (dataSet.uniDirectional() && dataSet.recNo() > 1) {
        dataSet.close();
        dataSet.open();
    }
}

ForwardRead::ForwardRead(DataSet &dataSet) : m_dataSet(dataSet)
{
    if (!dataSet.active()) {
        m_wasUniDirectional = dataSet.uniDirectional();
        dataSet.setUniDirectional(true);
        try {
            dataSet.open();
        } catch (...) {
            dataSet.setUniDirectional(m_wasUniDirectional);
            throw;
        }
        m_openedHere = true;
    } else if (dataSet.uniDirectional()) {
        startReading(dataSet);
    } else {
        m_inPlace = true;
        return;
    }
    // Moving record by record tells nobody.
    dataSet.disableControls();
    m_controlsHeld = true;
}

ForwardRead::~ForwardRead()
{
    if (m_controlsHeld)
        m_dataSet.enableControls();
    if (m_openedHere) {
        try {
            m_dataSet.close();
        } catch (...) {
        }
        if (!m_dataSet.active())
            m_dataSet.setUniDirectional(m_wasUniDirectional);
    }
}

bool ForwardRead::next()
{
    if (m_inPlace) {
        ++m_row;
        while (m_row >= m_dataSet.fetchedCount()) {
            // A read that failed is raised: the rows held are not the whole.
            if (m_dataSet.allFetched())
                return false;
            const int before = m_dataSet.fetchedCount();
            m_dataSet.fetchMore(kFetchRun);
            if (m_dataSet.fetchedCount() == before)
                return false;
        }
        return true;
    }
    if (!m_started) {
        m_started = true;
        m_dataSet.first();
    } else {
        m_dataSet.next();
    }
    return !m_dataSet.eof();
}

QVariant ForwardRead::value(int fieldIndex) const
{
    return m_dataSet.cellValue(m_inPlace ? m_row : m_dataSet.currentRow(), fieldIndex);
}

qint64 ForwardRead::knownCount() const
{
    if (!m_dataSet.allFetched())
        return 0;
    if (m_inPlace)
        return m_dataSet.fetchedCount();
    // The records passed and released, and those held.
    return qint64(m_dataSet.recNo()) - 1 - m_dataSet.currentRow() + m_dataSet.fetchedCount();
}

} // namespace db
