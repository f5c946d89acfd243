#pragma once

#include "engine/Page.h"
#include "engine/Report.h"

#include <QObject>
#include <QTimer>
#include <limits>
#include <memory>

namespace engine {

// Turns a report and its rows into pages of positioned primitives. Driven in steps, so that the
// first page can be shown while the rest is still being laid out; a step never leaves a page
// half done: pages enter the document only when complete.
class Layout
{
public:
    explicit Layout(Report &report);
    ~Layout();
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;

    // Runs the report's before-print and reads its rows. Called by the first step if not before.
    void start();
    // Lays out until one more page is complete or the report ends; false once it has ended.
    bool step();
    bool isFinished() const;
    qsizetype rowCount() const;
    qsizetype rowsLaidOut() const;
    const std::shared_ptr<Document> &document() const;

    // The whole report at once, for printers, files and tests.
    static std::shared_ptr<Document> generate(Report &report);

private:
    struct State;
    std::unique_ptr<State> d;
};

// A generation for the screen: the first page at once, then the rest in small steps on the event
// loop, so the window that shows it stays responsive and the user can cancel.
class Generation : public QObject
{
    Q_OBJECT
public:
    explicit Generation(Report &report, QObject *parent = nullptr);
    ~Generation() override;

    // Lays out the first page before returning (its errors reach the caller) and schedules the
    // rest.
    void start();
    void cancel();
    // Lays out pages until that one exists or the report ends, still handling events so that
    // progress shows and cancelling works. False when the page does not exist in the end.
    bool waitForPage(int number);
    // Lays out the rest; true when the report is complete (not cancelled, not failed).
    bool waitForEnd()
    {
        waitForPage(std::numeric_limits<int>::max());
        return isFinished();
    }

    bool isRunning() const { return m_running; }
    bool isFinished() const;
    bool isCancelled() const { return m_cancelled; }
    bool hasFailed() const { return m_failed; }
    int pageCount() const;
    std::shared_ptr<const Document> document() const;

signals:
    void pagesAdded(int pageCount);
    void ended();

private:
    void runStep();
    void stepOnce();
    void stop();

    std::unique_ptr<Layout> m_layout;
    QTimer m_timer;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_failed = false;
};

} // namespace engine
