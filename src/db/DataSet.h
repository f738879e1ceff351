#pragma once
// The common base of every dataset (Query, MemTable): fields, a current record, the states
// Inactive / Browse / Edit / Insert, navigation, bookmarks, locate, the Delphi-style events,
// and the record cache that keeps edits, inserts and deletes until they are written.
//
// Events are plain callbacks, run in Delphi's order:
//   open      beforeOpen, afterOpen, afterScroll (when not empty)
//   close     beforeClose, afterClose
//   insert    (pending edit posted) beforeInsert, beforeScroll, onNewRecord, afterInsert, afterScroll
//   edit      beforeEdit, afterEdit          (edit() on an empty dataset inserts)
//   post      beforePost, afterPost
//   cancel    beforeCancel, afterCancel
//   delete    beforeDelete, beforeScroll, afterDelete, afterScroll
//   moves     (pending edit posted, or cancelled when unchanged) beforeScroll, afterScroll
// A "before" handler that throws (db::Abort included) stops the operation and leaves the
// dataset as it was; an "after" handler that throws leaves the operation done.
//
// Signals tell views and data-aware widgets what changed; disableControls() holds them back
// until the matching enableControls(), which sends one layoutChanged().
//
// Rows may still be arriving from the server: navigation fetches what it needs, and only
// last(), recordCount() and append() need every row. last() on a dataset whose read failed
// reads the data again first (refresh), so that the user's next try reaches the end.
//
// Forward-only reading (setUniDirectional, while closed): for work that reads a dataset once
// from its first record to its end (exports, printed reports). Records are visited in order
// with next(), and the rows already passed are dropped as more arrive, so the rows held stay
// few whatever the size of the result. Going back (prior(), a negative moveBy(), first()
// once the first record has been left, an earlier recNo or bookmark, locate and lookup,
// which search from the first record) and editing are refused with DatabaseError
// "Operação não permitida em um conjunto de dados unidirecional.". recNo() counts from the
// first record of the result; fetchedCount(), currentRow() and the row numbers of
// cellValue() count the rows held, from the first one not yet dropped. Grids need the
// default, two-way reading.
#include "db/Field.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

// Opaque position of a record; empty when there is none.
using Bookmark = QByteArray;

class DataSet : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(DataSet &)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord;
    Event beforeEdit, afterEdit, beforePost, afterPost, beforeCancel, afterCancel;
    Event beforeDelete, afterDelete, beforeScroll, afterScroll;

    // Life.
    void open();
    void close();
    bool active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active);
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    // Reads the data again, keeping the position where possible (forward-only: from the
    // first record).
    void refresh();

    // Forward-only reading (see above). Only while closed.
    bool uniDirectional() const { return m_uniDirectional; }
    void setUniDirectional(bool uniDirectional);

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const;
    // 1-based number of the current record; 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo);
    // Every record (fetches all rows; forward-only: the rows passed and dropped count too).
    int recordCount() const;

    // Editing.
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // A field of the record being edited or inserted was set (onNewRecord's values aside).
    bool modified() const { return m_modified; }
    virtual bool canModify() const { return true; }
    // Posts the record being edited when it changed, cancels it otherwise.
    void checkBrowseMode();
    // Asks bound controls to write their pending text into the fields.
    void updateRecord();
    UpdateStatus updateStatus() const;

    // Bookmarks.
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark &bookmark);
    bool bookmarkValid(const Bookmark &bookmark) const;

    // Moves to the first record whose fields (names separated by ';') hold the values (one
    // value, or a QVariantList with one per field). True when found.
    bool locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options = {});
    // The result fields (one value, or a QVariantList) of the first matching record, without
    // moving; an invalid QVariant when none matches.
    QVariant lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields);

    // Fields.
    QList<Field *> fields() const;
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int index) const;
    // Throws DatabaseError "Campo 'X' não encontrado" when there is no such field.
    Field *fieldByName(const QString &name) const;
    Field *findField(const QString &name) const;
    QStringList fieldNames() const;
    // A calculated field, computed by field->onCalc.
    Field *addCalculatedField(const QString &name, FieldType type, int size = 0);

    // Signals held back between these (nested) calls.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Access for views, by 0-based row among the rows fetched so far, without moving.
    int fetchedCount() const { return int(m_order.size()); }
    // Whether the row exists, fetching up to it when needed, without moving.
    bool hasRow(int row) const { return active() && row >= 0 && ensureRow(row); }
    bool allFetched() const { return !active() || fetchedAll(); }
    // More rows may come (what a view asks before it fetches on its own); false once a read
    // has failed, so that views do not ask again and again.
    bool canFetchMore() const { return active() && !fetchedAll() && !readFailed(); }
    // Fetches more rows; a read that failed is raised again.
    void fetchMore(int rows);
    // A read of the rows failed: the rows held are not all there are. Every attempt to reach
    // further rows raises the failure again; refresh() reads the data again.
    virtual bool readFailed() const { return false; }
    // 0-based row of the current record; -1 when there is none.
    int currentRow() const { return m_order.empty() ? -1 : m_cur; }
    QVariant cellValue(int row, int fieldIndex) const;
    QString cellText(int row, int fieldIndex) const;
    UpdateStatus rowStatus(int row) const;

Q_SIGNALS:
    void opened();
    void closed();
    void stateChanged(db::DataSetState state);
    // The current record is another one (row, 0-based; -1 when none).
    void currentChanged(int row);
    // A field of the current record changed; nullptr: the whole record.
    void recordChanged(db::Field *field);
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    // Anything may have changed: read everything again.
    void layoutChanged();
    // Bound controls should write their pending text into the fields now.
    void updateRecordRequested();

protected:
    using RecId = quint32;
    using Values = std::vector<QVariant>;
    static constexpr RecId kNewRecord = 0x80000000u;

    struct Overlay {
        Values values;
        Values orig; // empty: the fetched row, or nulls for a record inserted here
        UpdateStatus status = UpdateStatus::Unmodified;
        int deletedAt = -1; // where the record stood, to put it back on cancelUpdates
    };

    // Implemented by each kind of dataset.
    virtual void internalOpen() = 0;  // fields set up, first rows fetched
    virtual void internalClose() = 0; // rows and pending work released
    virtual void internalRefresh() {}  // rows read again (state stays Browse)
    // Fetches up to `rows` more rows into the base store and returns how many came.
    virtual int fetchRows(int rows) { return 0; }
    // Forward-only reading passed every record before `id` (the first one still held): the
    // store may release them.
    virtual void releaseRowsBefore(RecId id) {}
    virtual bool fetchedAll() const { return true; }
    // Value of a fetched row.
    virtual QVariant baseValue(RecId row, int column) const { return QVariant(); }
    virtual bool baseIsNull(RecId row, int column) const { return !baseValue(row, column).isValid(); }
    // Records go to the cache and wait for applyUpdates (true), or are written at once.
    virtual bool cachedMode() const { return false; }
    // Writes one posted or deleted record now (not in cached mode). Throws on failure.
    virtual void writeRecord(UpdateKind kind, const Values &newValues, const Values &oldValues) {}

    // Field set-up for internalOpen: the data columns, in order. Fields with the same name
    // (defined by code or kept from the previous opening) are reused.
    struct ColumnDef {
        QString name;
        FieldType type;
        int size;
    };
    void setColumns(const std::vector<ColumnDef> &columns);
    Field *defineField(const QString &name, FieldType type, int size, bool required);
    void removeFields();
    int columnCount() const { return m_columnCount; }
    Field *columnField(int column) const { return m_columnFields[column]; }

    // Called by subclasses when rows arrived (ids fetchedBefore .. fetchedBefore+count-1).
    void appendFetched(RecId firstId, int count);
    // Fetches rows until the row index exists; false when the data ends first.
    bool ensureRow(int row) const;
    void fetchAll() const;

    // Record cache for cached updates.
    bool hasPendingUpdates() const { return !m_log.empty(); }
    const std::vector<RecId> &updateLog() const { return m_log; }
    const Overlay *overlay(RecId id) const;
    Values recordValues(RecId id) const;
    Values originalValues(RecId id) const;
    void commitCache();
    void cancelCache();
    void clearRecords();

    // A record's bookmark, and back (false when the bookmark names no record).
    static Bookmark bookmarkOf(RecId id);
    static bool recIdOf(const Bookmark &bookmark, RecId *id);
    // The record (not the one being edited) becomes as the database has it now: `values` are
    // its values and its values as read, and no change of it is pending.
    void setRecordAsRead(RecId id, const Values &values);
    // The record (not the one being edited) leaves the dataset with any change of it pending;
    // when it was the current record, the next one becomes current.
    void dropRecord(RecId id);

    void emitLayoutChanged();
    // For subclass destructors: releases everything without events or signals.
    void closeQuietly();
    // Row of a record id among the rows shown; -1 when it is not shown.
    int rowOf(RecId id) const;

private:
    friend class Field;
    friend class RecordView;

    // Field access for the current record.
    QVariant currentValue(const Field &field) const;
    QVariant currentOldValue(const Field &field) const;
    // `caption`: the field as the user sees it, for the message of a value that does not
    // convert; the field's display label when empty.
    void setCurrentValue(Field &field, const QVariant &value, const QString &caption = QString());
    QVariant valueAt(int row, const Field &field) const;
    QVariant recordValue(RecId id, int column) const;

    void checkActive() const;
    // Throws when the dataset reads forward only.
    void checkTwoWay() const;
    // Forward-only: moves the rows window so that the row `target` (of the rows held) is
    // there, dropping the rows passed; returns where `target` is now, or -1 when the data
    // ends first.
    int forwardTo(int target);
    void dropRowsBefore(int row);
    void setState(DataSetState state);
    void clearFieldFlags();
    void doEvent(const Event &event);
    void moveTo(int row); // with beforeScroll/afterScroll
    void insertAt(int position);
    void insertRow(int position, RecId id);
    void removeRow(int position);
    Values currentRecordValues() const;
    bool matches(int row, const std::vector<Field *> &keys, const QVariantList &values, LocateOptions options) const;
    int findRow(const QString &keyFields, const QVariant &keyValues, LocateOptions options, int *rowOut) const;

    // signal helpers honouring disableControls
    void notifyCurrent();
    void notifyRecord(Field *field);
    void notifyState();

    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<Field *> m_columnFields;
    int m_columnCount = 0;

    DataSetState m_state = DataSetState::Inactive;
    std::vector<RecId> m_order; // the records shown, in order
    int m_cur = 0;
    bool m_bof = true;
    bool m_eof = true;
    bool m_uniDirectional = false;
    int m_dropped = 0; // forward-only: records passed and released
    std::unordered_map<RecId, Overlay> m_overlays;
    std::vector<RecId> m_log; // records with a pending change, in order of first change
    RecId m_nextNewId = kNewRecord;

    // The record being edited or inserted.
    Values m_edit;
    bool m_modified = false;
    int m_insertedAt = -1;
    int m_rowBeforeInsert = -1;

    int m_disableCount = 0;
    bool m_inNewRecord = false;
};

} // namespace db

Q_DECLARE_OPERATORS_FOR_FLAGS(db::LocateOptions)
