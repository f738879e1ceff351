#include "db/RecordCheck.h"

#include "db/SqlLexer.h"

namespace db {

namespace {

const QString kLastSeenPrefix = QStringLiteral("#lido ");

// The statement's significant tokens (no blanks, no comments), with the depth of
// parentheses each stands at.
struct Statement {
    QString text;
    std::vector<sql::Token> tokens;
    std::vector<int> depth;

    explicit Statement(const QString &sql) : text(sql)
    {
        int level = 0;
        for (const sql::Token &token : sql::tokenize(text)) {
            if (token.isTrivia())
                continue;
            if (isPunct(token, u')'))
                --level;
            tokens.push_back(token);
            depth.push_back(level);
            if (isPunct(token, u'('))
                ++level;
        }
    }

    std::size_t size() const { return tokens.size(); }
    QStringView at(std::size_t i) const { return sql::tokenText(text, tokens[i]); }
    qsizetype begin(std::size_t i) const { return tokens[i].pos; }
    qsizetype end(std::size_t i) const { return tokens[i].pos + tokens[i].len; }

    bool isWord(std::size_t i, QLatin1StringView word) const
    {
        return i < size() && tokens[i].kind == sql::TokenKind::Word
            && at(i).compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isPunct(std::size_t i, char16_t c) const { return i < size() && isPunct(tokens[i], c); }
    bool isPunct(const sql::Token &token, char16_t c) const
    {
        return token.kind == sql::TokenKind::Punct && token.len == 1 && text[token.pos] == QChar(c);
    }
    bool isName(std::size_t i) const
    {
        return i < size() && (tokens[i].kind == sql::TokenKind::Word || tokens[i].kind == sql::TokenKind::QuotedIdent);
    }

    // The first token from `from` on (before `to`) that is `word` outside parentheses.
    std::size_t find(QLatin1StringView word, std::size_t from, std::size_t to) const
    {
        for (std::size_t i = from; i < to && i < size(); ++i)
            if (depth[i] == 0 && isWord(i, word))
                return i;
        return size();
    }

    // The significant tokens [from, to) as one line: a blank where blanks or comments stood.
    QString joined(std::size_t from, std::size_t to) const
    {
        QString out;
        for (std::size_t i = from; i < to; ++i) {
            if (i > from && begin(i) != end(i - 1))
                out += QLatin1Char(' ');
            out += at(i);
        }
        return out;
    }
};

bool isOldParam(const QString &name)
{
    return name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
}

// The column of a SET item or an insert's column list: a name, or a qualified one.
bool columnAt(const Statement &s, std::size_t from, std::size_t to, QString *column)
{
    const std::size_t count = to - from;
    const bool plain = count == 1 && s.isName(from);
    const bool qualified = count == 3 && s.isName(from) && s.isPunct(from + 1, u'.') && s.isName(from + 2);
    if (!plain && !qualified)
        return false;
    *column = s.joined(from, to);
    return true;
}

// A field's parameter standing alone: ":FIELD" (not an OLD_ one).
bool fieldParamAt(const Statement &s, std::size_t from, std::size_t to, QString *param)
{
    if (to != from + 1 || s.tokens[from].kind != sql::TokenKind::Param)
        return false;
    const QString name = sql::paramName(s.text, s.tokens[from]);
    if (isOldParam(name) || name.contains(QLatin1Char('"')))
        return false;
    *param = name;
    return true;
}

// Positions of the top-level commas of [from, to), and `to` itself.
std::vector<std::size_t> itemEnds(const Statement &s, std::size_t from, std::size_t to)
{
    std::vector<std::size_t> ends;
    const int level = from < s.size() ? s.depth[from] : 0;
    for (std::size_t i = from; i < to; ++i)
        if (s.depth[i] == level && s.isPunct(i, u','))
            ends.push_back(i);
    ends.push_back(to);
    return ends;
}

// An update, a delete or an insert as far as the check needs to know it.
struct Shape {
    enum Verb { Other, Update, Delete, Insert } verb = Other;
    QString target;                      // the table written (and its alias), comments left out
    std::vector<WrittenColumn> columns;  // written from fields
    std::size_t whereFirst = 0;          // the condition's first and one-past-last tokens
    std::size_t whereLast = 0;
    bool hasWhere = false;
    bool orOutside = false;              // an OR outside parentheses in the condition
    bool ownReturning = false;
    qsizetype insertEnd = -1;            // an insert: just past the VALUES list
};

void readCondition(const Statement &s, std::size_t where, Shape &shape)
{
    std::size_t last = s.find(QLatin1StringView("RETURNING"), where + 1, s.size());
    shape.ownReturning = last < s.size();
    while (last > where + 1 && s.isPunct(last - 1, u';'))
        --last;
    if (last <= where + 1)
        return;
    shape.hasWhere = true;
    shape.whereFirst = where + 1;
    shape.whereLast = last;
    shape.orOutside = s.find(QLatin1StringView("OR"), where + 1, last) < last;
}

Shape shapeOf(const Statement &s)
{
    Shape shape;
    if (s.isWord(0, QLatin1StringView("UPDATE"))) {
        const std::size_t set = s.find(QLatin1StringView("SET"), 1, s.size());
        const std::size_t where = s.find(QLatin1StringView("WHERE"), set, s.size());
        // UPDATE ... FROM joins other tables: their columns could share the names.
        if (set >= s.size() || s.find(QLatin1StringView("FROM"), set, where) < where)
            return shape;
        shape.verb = Shape::Update;
        shape.target = s.joined(1, set);
        const std::size_t setEnd = std::min(where, s.find(QLatin1StringView("RETURNING"), set, s.size()));
        std::size_t from = set + 1;
        for (const std::size_t to : itemEnds(s, from, setEnd)) {
            std::size_t eq = from;
            while (eq < to && !s.isPunct(eq, u'='))
                ++eq;
            WrittenColumn column;
            if (eq < to && columnAt(s, from, eq, &column.column) && fieldParamAt(s, eq + 1, to, &column.param))
                shape.columns.push_back(column);
            from = to + 1;
        }
        if (where < s.size())
            readCondition(s, where, shape);
        return shape;
    }
    if (s.isWord(0, QLatin1StringView("DELETE"))) {
        const std::size_t first = s.isWord(1, QLatin1StringView("FROM")) ? 2 : 1;
        const std::size_t where = s.find(QLatin1StringView("WHERE"), first, s.size());
        if (s.find(QLatin1StringView("USING"), first, where) < where)
            return shape;
        shape.verb = Shape::Delete;
        shape.target = s.joined(first, where);
        if (where < s.size())
            readCondition(s, where, shape);
        return shape;
    }
    if (s.isWord(0, QLatin1StringView("INSERT")) && s.isWord(1, QLatin1StringView("INTO"))) {
        std::size_t open = 2;
        while (open < s.size() && !s.isPunct(open, u'('))
            ++open;
        std::size_t close = open + 1;
        while (close < s.size() && !(s.depth[close] == 0 && s.isPunct(close, u')')))
            ++close;
        const std::size_t values = close + 1;
        if (!s.isWord(values, QLatin1StringView("VALUES")) || !s.isPunct(values + 1, u'('))
            return shape;
        std::size_t valuesClose = values + 2;
        while (valuesClose < s.size() && !(s.depth[valuesClose] == 0 && s.isPunct(valuesClose, u')')))
            ++valuesClose;
        // One row of values and nothing after it but a semicolon.
        for (std::size_t i = valuesClose + 1; i < s.size(); ++i)
            if (!s.isPunct(i, u';'))
                return shape;
        if (valuesClose >= s.size())
            return shape;
        shape.verb = Shape::Insert;
        shape.target = s.joined(2, open);
        shape.insertEnd = s.end(valuesClose);
        const std::vector<std::size_t> columnEnds = itemEnds(s, open + 1, close);
        const std::vector<std::size_t> valueEnds = itemEnds(s, values + 2, valuesClose);
        if (columnEnds.size() != valueEnds.size())
            return shape;
        std::size_t columnFrom = open + 1;
        std::size_t valueFrom = values + 2;
        for (std::size_t k = 0; k < columnEnds.size(); ++k) {
            WrittenColumn column;
            if (columnAt(s, columnFrom, columnEnds[k], &column.column)
                && fieldParamAt(s, valueFrom, valueEnds[k], &column.param))
                shape.columns.push_back(column);
            columnFrom = columnEnds[k] + 1;
            valueFrom = valueEnds[k] + 1;
        }
    }
    return shape;
}

QString paramRef(const QString &name)
{
    return QStringLiteral(":\"") + name + QLatin1Char('"');
}

QString returning(const std::vector<WrittenColumn> &columns)
{
    QStringList names;
    for (const WrittenColumn &column : columns)
        names << column.column;
    return QStringLiteral("\nRETURNING ") + names.join(QStringLiteral(", "));
}

} // namespace

QString lastSeenParam(const QString &field)
{
    return kLastSeenPrefix + field;
}

QString fieldOfLastSeenParam(const QString &param)
{
    return param.startsWith(kLastSeenPrefix) ? param.mid(kLastSeenPrefix.size()) : QString();
}

std::vector<WrittenColumn> writtenColumns(const QString &sql)
{
    const Statement s(sql);
    const Shape shape = shapeOf(s);
    return shape.verb == Shape::Update || shape.verb == Shape::Insert ? shape.columns
                                                                        : std::vector<WrittenColumn>();
}

CheckedStatement checkedStatement(UpdateKind kind, const QString &sql, const QString &modifySql)
{
    CheckedStatement out;
    out.sql = sql;
    const Statement s(sql);
    const Shape shape = shapeOf(s);

    if (kind == UpdateKind::Insert) {
        if (shape.verb == Shape::Insert && !shape.columns.empty()) {
            out.returned = shape.columns;
            out.sql = sql.left(shape.insertEnd) + returning(out.returned) + sql.mid(shape.insertEnd);
        }
        return out;
    }

    const bool fits = kind == UpdateKind::Modify ? shape.verb == Shape::Update : shape.verb == Shape::Delete;
    if (!fits || !shape.hasWhere)
        return out;
    const QString condition = s.text.mid(s.begin(shape.whereFirst),
                                         s.end(shape.whereLast - 1) - s.begin(shape.whereFirst));
    out.probeSql = QStringLiteral("SELECT 1 FROM ") + shape.target + QStringLiteral(" WHERE ") + condition;

    if (kind == UpdateKind::Modify) {
        out.checked = shape.columns;
        if (!shape.ownReturning)
            out.returned = shape.columns;
    } else {
        // A delete is checked on what the update of the same table sets.
        const Statement update(modifySql);
        const Shape updateShape = shapeOf(update);
        if (updateShape.verb == Shape::Update && updateShape.target.compare(shape.target, Qt::CaseInsensitive) == 0)
            out.checked = updateShape.columns;
    }
    if (out.checked.empty())
        return out;

    QString checks;
    for (const WrittenColumn &column : out.checked)
        checks += QStringLiteral("\n   AND ") + column.column + QStringLiteral(" IS NOT DISTINCT FROM ")
                  + paramRef(lastSeenParam(column.param));
    const qsizetype conditionBegin = s.begin(shape.whereFirst);
    const qsizetype conditionEnd = s.end(shape.whereLast - 1);
    out.sql = sql.left(conditionBegin)
              + (shape.orOutside ? QLatin1Char('(') + condition + QLatin1Char(')') : condition) + checks
              + (out.returned.empty() ? QString() : returning(out.returned)) + sql.mid(conditionEnd);
    return out;
}

QStringList keyFields(const QString &sql)
{
    const Statement s(sql);
    const Shape shape = shapeOf(s);
    QStringList fields;
    if (!shape.hasWhere)
        return fields;
    for (std::size_t i = shape.whereFirst; i < shape.whereLast; ++i) {
        if (s.tokens[i].kind != sql::TokenKind::Param)
            continue;
        const QString name = sql::paramName(s.text, s.tokens[i]);
        if (isOldParam(name) && !fields.contains(name.mid(4), Qt::CaseInsensitive))
            fields << name.mid(4);
    }
    return fields;
}

} // namespace db
