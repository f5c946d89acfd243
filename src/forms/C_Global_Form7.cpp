#include "forms/C_Global_Form7.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTableView>
#include <QToolBar>

namespace {

constexpr int ToolBarStripHeight = 37;
constexpr int TopMarginHeight = 5;
constexpr int ToolBarHeight = 30;
constexpr int BevelHeight = 3;
constexpr QChar EnterChar(13);

QFrame *whitePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

// The character a key press types, as the window's handler expects it: 13 for either Enter key
// (Ctrl+Enter types a line feed instead), the typed text otherwise, a null character for keys that
// type nothing.
QChar typedCharacter(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        if (event.modifiers() & Qt::AltModifier)
            return {};
        return event.modifiers() & Qt::ControlModifier ? QChar(10) : EnterChar;
    }
    return event.text().size() == 1 ? event.text().at(0) : QChar();
}

// Moves the grid's current cell one column to the right on the same row, from the last column
// back to the first.
void moveToNextColumn(QTableView &grid)
{
    const QAbstractItemModel *model = grid.model();
    if (!model || model->columnCount() == 0)
        return;
    const QModelIndex current = grid.currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : -1;
    const int next = column >= model->columnCount() - 1 ? 0 : column + 1;
    const QModelIndex target = model->index(row, next);
    if (target.isValid())
        grid.setCurrentIndex(target);
}

// The grid that the focused control belongs to: the grid itself, or the editor of the cell being
// edited, which the grid puts inside itself.
QTableView *gridInUse(QWidget *focused)
{
    for (QWidget *widget = focused; widget; widget = widget->parentWidget()) {
        if (auto *grid = qobject_cast<QTableView *>(widget))
            return grid;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(platform::formFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // Styles paint tool bars with a gradient or a panel of their own; the strip stays white.
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setSpacing(0);

    Template_Separator1 = new QWidget(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setFixedSize(4, 26);
    ToolBar1->addWidget(Template_Separator1);
    Panel_Separator_1 = whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedSize(1, 26);
    ToolBar1->addWidget(Panel_Separator_1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);

    setClientSize(615, 335);

    // The window sees every key before the focused control, wherever the control sits.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7() = default;

void TCF_Global_Form7::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void TCF_Global_Form7::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Panel_ToolBar->setGeometry(0, 0, width(), ToolBarStripHeight);
    Panel_TopToolBar->setGeometry(0, 0, width(), TopMarginHeight);
    ToolBar1->setGeometry(0, TopMarginHeight, width(), ToolBarHeight);
    Bevel_Panel->setGeometry(0, ToolBarStripHeight - BevelHeight, width(), BevelHeight);
}

void TCF_Global_Form7::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        centreOnScreen();
    }
    QDialog::showEvent(event);
}

void TCF_Global_Form7::centreOnScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto *target = static_cast<QWidget *>(watched);
    // Keys of other windows, the pop-ups of this one included, are theirs. A key that the
    // focused control ignored travels on to its parents; the window has seen it already.
    QWidget *receiver = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (target->window() != this || target != receiver)
        return QDialog::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    QChar key = typedCharacter(*keyEvent);
    if (key.isNull() || m_passingKeyOn)
        return QDialog::eventFilter(watched, event);
    FormKeyPress(this, key);
    if (key.isNull())
        return true;
    // The handler moved the focus to another control (a grid's cell editor closed, handing the
    // focus back to its grid): the key goes on to the control that now has the focus, and no
    // longer to the one it was meant for.
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused != receiver) {
        QKeyEvent passedOn(keyEvent->type(), keyEvent->key(), keyEvent->modifiers(),
                           keyEvent->text(), keyEvent->isAutoRepeat(),
                           static_cast<quint16>(keyEvent->count()));
        const QScopedValueRollback<bool> passing(m_passingKeyOn, true);
        QApplication::sendEvent(focused, &passedOn);
        return true;
    }
    return false;
}

void TCF_Global_Form7::FormKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    if (Key != EnterChar)
        return;
    if (QTableView *grid = gridInUse(focusWidget())) {
        // Moving to the next column commits a cell being edited and closes its editor. The grid
        // still gets the Enter: it may act on the cell it now stands on.
        moveToNextColumn(*grid);
        return;
    }
    Key = QChar();
    focusNextChild();
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *event)
{
    // Escape that no control used does not close the window: the windows close through their
    // own commands only.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCF_Global_Form7::SetFlagField(forms::MemoryDataSet &DataSet, const QStringList &Field,
                                    forms::ProviderFlags Flags)
{
    for (const QString &name : Field) {
        forms::DataField &field = DataSet.fieldByName(name);
        field.providerFlags = Flags;
        field.required = false;
    }
}

void TCF_Global_Form7::SetFlagKey(forms::MemoryDataSet &DataSet, const QStringList &Keys)
{
    // Every key field keeps its place in the WHERE clause: with a composite key, a WHERE clause
    // that held only the last key field would locate (and overwrite) more rows than the one edited.
    if (Keys.isEmpty())
        return;
    const forms::ProviderFlags keyFlags = forms::pfInUpdate | forms::pfInWhere | forms::pfInKey;
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        forms::DataField &field = DataSet.field(i);
        if (Keys.contains(field.name, Qt::CaseSensitive))
            field.providerFlags = keyFlags;
        else
            field.providerFlags &= ~forms::ProviderFlags(forms::pfInWhere);
    }
}
