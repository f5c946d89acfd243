#pragma once

#include <QString>

namespace platform {

// Follows one print job into the system's print queue. Qt hands a job to CUPS and drops the
// scheduler's answer: a queue that refuses the job, or one that is gone by the time the job
// arrives, still lets QPainter::end() report success. Where the system prints through CUPS this
// asks the scheduler what became of the job; on Windows the spooler's refusal reaches
// QPainter::end() itself, and the check has nothing to add.
class PrintJobCheck
{
public:
    // Made before the job is begun, for the queue the printer names (QPrinter::printerName()).
    explicit PrintJobCheck(QString queue);

    // Called right after QPainter::end(), before anything else talks to the print system. Finds
    // the job by its own id and follows it: returns once the queue has printed the job, or still
    // holds it in working order after a while (a busy printer); throws platform::Error with a
    // text for the user when the queue refused the job, went away, stopped, held the job, ended
    // it without printing it, or has no such job (the report then counts as not printed).
    void confirm() const;

private:
    QString m_queue;
    int m_newestJobBefore = 0;
};

} // namespace platform
