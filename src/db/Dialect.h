#pragma once
// The host system's statements in PostgreSQL: the lexical pass that every statement goes
// through before it is sent (see docs/database-dialect.md).
//
//  - Routines written as the system names them (VORNA.PKG_VORNA.GET_EMPRESA,
//    vorna_mat.cnpj(:cnpj)) become their PostgreSQL form (pkg_vorna.get_empresa()), names
//    matched without regard to case; routines without arguments get their "()".
//  - SYSDATE, SYS_CONTEXT(...), seq.NEXTVAL / seq.CURRVAL, NVL(...) and "DELETE table" become
//    vorna.sysdate(), vorna.sys_context(...), nextval('seq') / currval('seq'), COALESCE(...)
//    and "DELETE FROM table".
//  - String literals, quoted identifiers and comments (the marker lines "/* Clausula WHERE */"
//    and "/* Clausula ORDER BY */", tags like "/*PRG# 3397*/") are never touched, and every
//    other character stays where it was.
//  - An anonymous block "BEGIN a(:x); b; END;" becomes its statements, run in order; a
//    procedure call becomes "SELECT a(:x)".
#include <QString>
#include <QStringList>
#include <QStringView>

namespace db::dialect {

// One statement in PostgreSQL form.
QString toPostgres(QStringView sql);

// The PostgreSQL name of a routine written as the system names it; with niladic set when
// it is a routine without arguments. A name that is no routine of the map comes back as
// written.
QString routineName(QStringView name, bool *niladic = nullptr);

// True for "BEGIN ... END;" (blanks and comments around it allowed).
bool isAnonymousBlock(QStringView sql);

// The statements of an anonymous block, in order, each in PostgreSQL form; procedure calls
// as SELECT. Empty for a block without statements (or with NULL; only).
QStringList blockStatements(QStringView sql);

} // namespace db::dialect
