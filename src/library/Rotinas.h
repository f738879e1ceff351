#pragma once
// Free-standing routines that the screens call for small, recurring questions to the database
// (which company, which user, what time on the server, the next number of a sequence, one
// value by key) and for a few chores over controls. None keeps state; each one that reads the
// database runs one statement on a query of its own on "Data_Base".
#include "library/ConsisteIE.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>

class QWidget;

namespace db {
class Query;
}

namespace host {

// Upper-case company name of the company code; "<Todas>" for codes up to 0 (without asking the
// server); empty when no company has the code.
QString NomeEmpresa(double empresa);
// Logo of the session's company; null on any failure or when there is none.
std::unique_ptr<QImage> LogotipoEmpresa();
// The database user of the session.
QString UsuarioAtual();
// column of the first row of table where keyColumn equals the key (compared as text), narrowed
// by the extra condition when not empty; a null QVariant when no row matches. Table, columns and
// condition are fixed texts of the caller, never user input.
QVariant BuscaValor(const QString &tabela, const QString &campo, const QString &campoChave, const QVariant &valorChave,
                    const QString &condicaoExtra = QString());
// One column of the system configuration; a null QVariant when the table is empty.
QVariant ValorConfiguracao(const QString &campo);
// The session's company (an int).
QVariant EmpresaAtual();
// Next value of the sequence (blanks around the name ignored). Any failure becomes
// std::runtime_error "Sequence <name> não existe!".
double ProximoSequencial(const QString &sequencia);
// The server's date and time.
QDateTime DataHoraServidor();
// The entity's "ativa" flag; 0 when there is no such entity.
int EntidadeAtiva(double idEntidade);

// Every occurrence of the pattern replaced, left to right; replaced text is not scanned again.
// An empty pattern leaves the text as it is.
QString SubstituiTexto(const QString &texto, const QString &padrao, const QString &substituto);
// seVerdadeiro when the condition holds, else seFalso. The condition follows the variant rules:
// a boolean, a number (nonzero holds), "True"/"False" or a numeric text; Null (an invalid or
// null QVariant) or any other value throws std::runtime_error.
QVariant Iif(const QVariant &condicao, const QVariant &seVerdadeiro, const QVariant &seFalso);

// Whether the current record of the query has changes: blob fields by their modified flag, in
// edit state other fields whose text differs from the old value's, in insert state other fields
// that are not null. False for a null, closed or empty query.
bool RegistroAlterado(const db::Query *query);

// Enables or disables the controls under container (depth first, children before their
// container): plain and data-aware line edits become read-only or writable and keep their
// enabled state; other edits (memos, numeric, spin and date edits), push and tool buttons,
// check boxes, radio groups, combo boxes and grids get the flag as their enabled state; other
// widgets (labels, panels, a radio button on its own) are left alone.
void HabilitaControles(QWidget *container, bool habilitado);
// Lays the tool bar's shown children out left to right in the order of their "Tag" property
// (0, 1, … up to the number of children − 1; the first child holding a tag wins); children with
// other tags, a tag already taken, or hidden keep their place. A bar laid out by a box layout
// gets those children at its start in tag order, the others after them as they were.
void AlinhaBotoes(QWidget *barra);

} // namespace host
