#include "lookup/LookupWidgets.h"

#include "lookup/LookupQuery.h"
#include "platform/ErrorHandler.h"
#include "platform/Fonts.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace lookup {

QFrame *whitePanel(QWidget *parent, const QString &name, int height)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    panel->setFixedHeight(height);
    return panel;
}

QFrame *plainPanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

ToolBarStrip toolBarStrip(QWidget *dialog, StripEmphasis emphasis, const ToolBarActions &actions)
{
    const bool allBold = emphasis == StripEmphasis::AllButtons;
    ToolBarStrip strip;
    strip.panel = whitePanel(dialog, QStringLiteral("Panel_ToolBar"), 37);
    strip.topBand = whitePanel(strip.panel, QStringLiteral("Panel_TopToolBar"), 5);
    strip.topBand->setGeometry(0, 0, 4096, 5);
    strip.toolBar = new QToolBar(strip.panel);
    strip.toolBar->setObjectName(QStringLiteral("ToolBar2"));
    strip.toolBar->setMovable(false);
    strip.toolBar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    strip.toolBar->setGeometry(0, 5, 4096, 30);
    strip.ok = speedButton(strip.toolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"), true);
    strip.cancel = speedButton(strip.toolBar, QStringLiteral("B_Cancela"),
                               QStringLiteral("&Cancela"), allBold);
    strip.toolBar->addSeparator();
    strip.locate = speedButton(strip.toolBar, QStringLiteral("B_Localiza"),
                               QStringLiteral("&Localizar"), allBold);
    strip.locate->setToolTip(QStringLiteral("Localiza um registro"));
    strip.locate->setEnabled(false);
    strip.table =
        speedButton(strip.toolBar, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), allBold);
    setToolButtonShown(strip.toolBar, strip.table, false);
    strip.bevel = new QFrame(strip.panel);
    strip.bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    strip.bevel->setFrameShape(QFrame::HLine);
    strip.bevel->setFrameShadow(QFrame::Sunken);
    strip.bevel->setGeometry(0, 34, 4096, 3);

    QObject::connect(strip.ok, &QToolButton::clicked, dialog, [ok = actions.ok] { ok(); });
    QObject::connect(strip.cancel, &QToolButton::clicked, dialog,
                     [cancel = actions.cancel] { cancel(); });
    QObject::connect(strip.locate, &QToolButton::clicked, dialog,
                     [locate = actions.locate] { platform::runReportingErrors(locate); });
    return strip;
}

QToolButton *speedButton(QToolBar *toolBar, const QString &name, const QString &caption,
                         bool emphasised)
{
    auto *button = new QToolButton(toolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(65, 26);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (emphasised) {
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        // Navy while the button acts; disabled, the style's own disabled text says so.
        QPalette palette = button->palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 0, 128));
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 0, 128));
        button->setPalette(palette);
    }
    toolBar->addWidget(button);
    return button;
}

void setToolButtonShown(QToolBar *toolBar, QToolButton *button, bool shown)
{
    for (QAction *action : toolBar->actions()) {
        if (toolBar->widgetForAction(action) == button)
            action->setVisible(shown);
    }
}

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

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, const QString &key)
{
    QAction *action = menu->addAction(key.isEmpty() ? caption : caption + QLatin1Char('\t') + key);
    action->setObjectName(name);
    return action;
}

LookupMenus lookupMenus(QWidget *dialog, const MenuActions &actions)
{
    LookupMenus menus;
    menus.formMenu = new QMenu(dialog);
    menus.formMenu->setObjectName(QStringLiteral("PopupMenu1"));
    menus.search = menuItem(menus.formMenu, QStringLiteral("Pesquisar1"),
                            QStringLiteral("&Localizar"), QStringLiteral("F3"));
    menus.formMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    menus.ok = menuItem(menus.formMenu, QStringLiteral("OK1"), QStringLiteral("OK"),
                        QStringLiteral("Enter"));
    menus.cancel = menuItem(menus.formMenu, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                            QStringLiteral("Esc"));
    menus.searchBoxMenu = new QMenu(dialog);
    menus.searchBoxMenu->setObjectName(QStringLiteral("PopupMenu2"));
    menus.locate = menuItem(menus.searchBoxMenu, QStringLiteral("Localizar1"),
                            QStringLiteral("Localizar"), QStringLiteral("Enter"));

    QObject::connect(menus.search, &QAction::triggered, dialog,
                     [search = actions.search] { platform::runReportingErrors(search); });
    QObject::connect(menus.ok, &QAction::triggered, dialog, [ok = actions.ok] { ok(); });
    QObject::connect(menus.cancel, &QAction::triggered, dialog,
                     [cancel = actions.cancel] { cancel(); });
    QObject::connect(menus.locate, &QAction::triggered, dialog,
                     [locate = actions.locate] { platform::runReportingErrors(locate); });
    return menus;
}

namespace {

// Watches a grid's viewport for double clicks that hit no cell.
class EmptyAreaDoubleClick : public QObject
{
public:
    EmptyAreaDoubleClick(QTableView *grid, std::function<void()> action)
        : QObject(grid->viewport()), m_grid(grid), m_action(std::move(action))
    {
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            const auto *click = static_cast<QMouseEvent *>(event);
            if (click->button() == Qt::LeftButton &&
                !m_grid->indexAt(click->position().toPoint()).isValid()) {
                m_action();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_grid;
    std::function<void()> m_action;
};

} // namespace

void onEmptyAreaDoubleClick(QTableView *grid, std::function<void()> action)
{
    new EmptyAreaDoubleClick(grid, std::move(action));
}

void keepMinimumWidth(QTableView *grid, int column, int width)
{
    QHeaderView *titles = grid->horizontalHeader();
    QObject::connect(titles, &QHeaderView::sectionResized, grid,
                     [titles, column, width](int section, int, int newSize) {
                         if (section == column && newSize < width &&
                             !titles->isSectionHidden(column) &&
                             titles->sectionResizeMode(column) != QHeaderView::Stretch)
                             titles->resizeSection(column, width);
                     });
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

} // namespace lookup
