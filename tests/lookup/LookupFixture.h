#pragma once

#include "PlantDatabase.h"
#include "database/U_Global_Library.h"
#include "platform/ErrorHandler.h"

#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

namespace forms {
class MemoryDataSet;
}

// A private plant database with the table the lookups list, and the library's data module
// connected to it. Messages of the central error handler are collected instead of shown.
//
// lookup_test.pessoa (codigo, nome, ativo):
//   1 ANA SILVA 1 | 2 BRUNO SOUZA 1 | 3 CARLA SOUZA 0 | 4 abc minusculo 1 | 5 (null) 1
//   6 x' OR '1'='1 1 | 7 100% puro 1 | 8 A_B 1 | 9 AXB 1 | 10 DANI SOUZA 0
//
// lookup_test.medida (codigo numeric(10), valor numeric(10,2), dia date, momento timestamp):
//   100000 5.00 2024-12-08 2024-12-08 14:30:05 | 2000000 1234567.80 2025-01-31 2025-01-31 00:00
//   123456 0.20 2024-12-18 2024-12-01 08:12:00
class LookupFixture
{
public:
    LookupFixture();
    ~LookupFixture();

    PlantDatabase &plant() { return *m_plant; }
    QStringList takeMessages();
    int personCount();

private:
    std::unique_ptr<PlantDatabase> m_plant;
    std::unique_ptr<TGlobal_Library> m_module;
    platform::ErrorPresenter m_previousPresenter;
    QStringList m_messages;
};

// The database and one lookup dialog of the given kind, kept for a whole test case. A test class
// derives from it and calls startCase, finishCase and startTest from its Qt Test slots.
template <class Dialog> class LookupDialogCase
{
protected:
    void startCase()
    {
        m_fixture = std::make_unique<LookupFixture>();
        m_dialog = std::make_unique<Dialog>();
    }
    void finishCase()
    {
        m_dialog.reset();
        m_fixture.reset();
    }
    // Puts back what a test may leave behind: the search text, the case choice, the messages.
    void startTest()
    {
        m_dialog->Word_Search->clear();
        m_dialog->RadioMaiuscula->setChecked(true);
        m_fixture->takeMessages();
    }

    std::unique_ptr<LookupFixture> m_fixture;
    std::unique_ptr<Dialog> m_dialog;
};

// The codes of the rows the data set holds, in its order.
QList<int> codes(const forms::MemoryDataSet &data);

// Runs the action once the dialog's next modal run has started, then cancels the dialog if the
// action left it open, so a failed check never leaves the test waiting. Nothing runs after the
// object is gone, so a call that never shows the dialog leaves no action behind for the next one.
class WhenShown : public QObject
{
public:
    WhenShown(QDialog &dialog, std::function<void()> action);
    ~WhenShown() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDialog &m_dialog;
    std::function<void()> m_action;
    bool m_scheduled = false;
};

// Closes the next message box that appears (from inside the code that opens it) and gives its text.
void closeNextMessageBox(QString &text);
