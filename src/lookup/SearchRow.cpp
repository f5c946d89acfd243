#include "lookup/SearchRow.h"

#include "lookup/LookupQuery.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"

#include <QComboBox>

namespace lookup {

QComboBox *matchModeList(QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("ComboBox2"));
    list->setEditable(false);
    list->addItems(matchModes());
    list->setGeometry(152, 8, 81, 21);
    return list;
}

QComboBox *columnList(QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("ComboBox1"));
    list->setEditable(false);
    list->setGeometry(2, 8, 145, 21);
    return list;
}

QLineEdit *searchBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("Word_Search"));
    box->setGeometry(237, 7, 196, 21);
    return box;
}

QRadioButton *caseRadio(QWidget *parent, const QString &name, const QString &caption)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    QFont font = platform::formFont(7);
    font.setBold(true);
    radio->setFont(font);
    return radio;
}

CaseChoice caseChoice(const QRadioButton *upper, const QRadioButton *lower)
{
    if (upper->isChecked())
        return CaseChoice::Upper;
    if (lower->isChecked())
        return CaseChoice::Lower;
    return CaseChoice::Exact;
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

SearchCondition searchRowCondition(const QComboBox *columns, const QRadioButton *upper,
                                   const QRadioButton *lower, const QComboBox *modes,
                                   const QLineEdit *text)
{
    return searchCondition(lookupDialect(), selectedSearchColumn(columns), caseChoice(upper, lower),
                           modes->currentText(), text->text());
}

SearchColumn selectedSearchColumn(const QComboBox *columns)
{
    const int at = columns->currentIndex();
    if (at < 0)
        return {QString(), ValueKind::Text};
    return {columns->itemText(at), static_cast<ValueKind>(columns->itemData(at).toInt())};
}

void addSearchColumn(QComboBox *columns, const QString &name, ValueKind kind)
{
    columns->addItem(name, static_cast<int>(kind));
}

void endSearch(int found, bool acceptOne, const std::function<void()> &accept)
{
    if (found >= 2)
        throw platform::SilentAbort(); // the first row is current; the user goes on choosing
    if (found == 1 && acceptOne)
        accept();
}

} // namespace lookup
