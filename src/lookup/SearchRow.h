#pragma once

#include "lookup/LookupStatement.h"
#include "platform/ErrorHandler.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QRadioButton>
#include <QString>

#include <functional>

class QWidget;

// The search row both lookup dialogs show: the search column, the match mode, the search box and
// the case choice, and what a search does once it has run.
namespace lookup {

// The match-mode list ("Iniciado" ... "<>"), a drop-down without typing.
QComboBox *matchModeList(QWidget *parent);
// The search-column list, a drop-down without typing.
QComboBox *columnList(QWidget *parent);
// The search box; its context menu is the dialog's business.
QLineEdit *searchBox(QWidget *parent);

QRadioButton *caseRadio(QWidget *parent, const QString &name, const QString &caption);
CaseChoice caseChoice(const QRadioButton *upper, const QRadioButton *lower);

// Builds the search row of a lookup dialog into its members ComboBox1, ComboBox2 and Word_Search
// (in row) and RadioMaiuscula, RadioMinuscula, RadioIdentico (in radios, at radioLeft, the first
// one checked); the dialog watches the search box's keys and hears of its changes through
// Word_SearchChange.
template <class Dialog>
void installSearchRow(Dialog *dialog, QWidget *row, QWidget *radios, int radioLeft)
{
    dialog->ComboBox1 = columnList(row);
    dialog->ComboBox2 = matchModeList(row);
    dialog->Word_Search = searchBox(row);
    dialog->Word_Search->installEventFilter(dialog);
    dialog->RadioMaiuscula =
        caseRadio(radios, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    dialog->RadioMaiuscula->setGeometry(radioLeft, 4, 83, 17);
    dialog->RadioMaiuscula->setChecked(true);
    dialog->RadioMinuscula =
        caseRadio(radios, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    dialog->RadioMinuscula->setGeometry(radioLeft, 20, 83, 17);
    dialog->RadioIdentico =
        caseRadio(radios, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    dialog->RadioIdentico->setGeometry(radioLeft, 36, 83, 17);
    QWidget::setTabOrder(dialog->ComboBox1, dialog->ComboBox2);
    QWidget::setTabOrder(dialog->ComboBox2, dialog->Word_Search);
    QObject::connect(dialog->Word_Search, &QLineEdit::textChanged, dialog,
                     [dialog] { dialog->Word_SearchChange(); });
}

// Return and the keypad's Enter, the keys that search from the search box.
bool isEnterKey(int key);

// For a lookup dialog's event filter: Enter pressed in the dialog's Word_Search goes to its
// Word_SearchKeyDown (errors to the error box) and is eaten, so the window's own Enter handling
// never sees it. Returns whether the event was taken.
template <class Dialog> bool takeSearchBoxEnter(Dialog *dialog, QObject *watched, QEvent *event)
{
    if (watched != dialog->Word_Search || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (!isEnterKey(key))
        return false;
    platform::runReportingErrors([dialog, key] { dialog->Word_SearchKeyDown(key); });
    return true;
}

// The condition the search row asks for: the chosen column, case, match mode and text.
SearchCondition searchRowCondition(const QComboBox *columns, const QRadioButton *upper,
                                   const QRadioButton *lower, const QComboBox *modes,
                                   const QLineEdit *text);
// The same for a lookup dialog's own search row (ComboBox1, RadioMaiuscula, RadioMinuscula,
// ComboBox2, Word_Search).
template <class Dialog> SearchCondition searchRowCondition(const Dialog &dialog)
{
    return searchRowCondition(dialog.ComboBox1, dialog.RadioMaiuscula, dialog.RadioMinuscula,
                              dialog.ComboBox2, dialog.Word_Search);
}

// The search column chosen in the list, with what the statement said of its type.
SearchColumn selectedSearchColumn(const QComboBox *columns);
// Fills the list with the data set's columns; each entry remembers what its column holds.
void addSearchColumn(QComboBox *columns, const QString &name, ValueKind kind);

// What follows a search that found that many rows: two or more leave the first one current and
// end the user's whole action silently (platform::SilentAbort); exactly one is accepted, when
// accepting is allowed; none changes nothing.
void endSearch(int found, bool acceptOne, const std::function<void()> &accept);

} // namespace lookup
