#pragma once

#include "forms/MemoryDataSet.h"

#include <QDialog>
#include <QStringList>

class QFrame;
class QToolBar;
class QWidget;

// The common frame of the product's parameter and data-entry windows: a fixed, centred window
// with a white tool-bar strip along the top, and the Enter rule of the plant's keyboard users
// (Enter moves to the next field, and to the next column inside a data grid, also while one of its
// cells is being edited: the edit is committed and the grid keeps the focus).
//
// Derived windows put their command buttons into ToolBar1 and place their own controls on the
// window below Panel_ToolBar, at fixed positions.
class TCF_Global_Form7 : public QDialog
{
    Q_OBJECT

public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    // The window's fixed client area; the tool-bar strip follows its width.
    void setClientSize(int width, int height);

    // Marks the named fields for the update resolver: their provider flags become exactly Flags
    // and they are no longer required. A name the data set does not have raises
    // forms::FieldNotFoundError; the fields named before it keep their new flags.
    static void SetFlagField(forms::MemoryDataSet &DataSet, const QStringList &Field,
                             forms::ProviderFlags Flags);
    // Marks the key fields (written, in the WHERE clause, part of the key) and takes every other
    // field out of the WHERE clause. Names that match no field are ignored.
    static void SetFlagKey(forms::MemoryDataSet &DataSet, const QStringList &Keys);

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *Template_Separator1 = nullptr;
    QFrame *Panel_Separator_1 = nullptr;

protected:
    // Sees every key press of the window before the focused control does. Setting Key to
    // character 0 keeps the key from the control.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void centreOnScreen();

    bool m_placed = false;
    // A key the window has seen already is on its way to the control that now has the focus.
    bool m_passingKeyOn = false;
};
