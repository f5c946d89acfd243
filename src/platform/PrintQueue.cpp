#include "platform/PrintQueue.h"

#include "platform/Errors.h"

#ifdef NAVRO_HAVE_CUPS
#include <algorithm>
#include <chrono>
#include <cups/cups.h>
#include <thread>
#endif

namespace platform {

#ifdef NAVRO_HAVE_CUPS

namespace {

// A job still waiting or in work after this long (a busy printer, one that prints as it
// receives) is the queue's to print: the window is not held longer for it. A driver that fails
// does so well within it.
constexpr auto followFor = std::chrono::seconds(5);
constexpr auto pollEvery = std::chrono::milliseconds(100);

// The scheduler's own words, put inside a sentence of ours: without their closing full stop.
QString lastCupsError()
{
    QString text = QString::fromUtf8(cupsLastErrorString()).trimmed();
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// The current user's jobs on the queue, finished ones too, as far as the scheduler keeps them.
class Jobs
{
public:
    explicit Jobs(const QString &queue)
        : m_count(cupsGetJobs2(CUPS_HTTP_DEFAULT, &m_jobs, queue.toUtf8().constData(), 1,
                               CUPS_WHICHJOBS_ALL))
    {}
    ~Jobs() { cupsFreeJobs(m_count, m_jobs); }
    Jobs(const Jobs &) = delete;
    Jobs &operator=(const Jobs &) = delete;

    bool answered() const { return m_count >= 0; }
    int newestId() const
    {
        int newest = 0;
        for (int i = 0; i < m_count; ++i)
            newest = std::max(newest, m_jobs[i].id);
        return newest;
    }
    const cups_job_t *find(int id) const
    {
        for (int i = 0; i < m_count; ++i) {
            if (m_jobs[i].id == id)
                return &m_jobs[i];
        }
        return nullptr;
    }

private:
    cups_job_t *m_jobs = nullptr;
    int m_count = 0;
};

// The queue as the scheduler describes it; null when it does not know the queue or cannot answer.
class Destination
{
public:
    explicit Destination(const QString &queue)
        : m_dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr))
    {}
    ~Destination() { cupsFreeDests(m_dest ? 1 : 0, m_dest); }
    Destination(const Destination &) = delete;
    Destination &operator=(const Destination &) = delete;

    bool exists() const { return m_dest != nullptr; }
    bool stopped() const { return state() == IPP_PSTATE_STOPPED; }

private:
    int state() const
    {
        const char *state =
            m_dest ? cupsGetOption("printer-state", m_dest->num_options, m_dest->options) : nullptr;
        return state ? QByteArray(state).toInt() : 0;
    }

    cups_dest_t *m_dest;
};

bool schedulerAnswers()
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                5000, nullptr);
    httpClose(http);
    return http != nullptr;
}

Error notPrinted(const QString &queue, const QString &why)
{
    return Error(
        QStringLiteral("A impressora \"%1\" %2 O relatório não foi impresso.").arg(queue, why));
}

Error stillQueued(const QString &queue, const QString &why)
{
    return Error(QStringLiteral("A impressora \"%1\" %2 O relatório ficou na fila e ainda não foi "
                                "impresso.")
                     .arg(queue, why));
}

} // namespace

PrintJobCheck::PrintJobCheck(QString queue) : m_queue(std::move(queue))
{
    // The job that Qt is about to send is the first of this user's on the queue that is newer.
    const Jobs jobs(m_queue);
    m_newestJobBefore = jobs.newestId();
}

void PrintJobCheck::confirm() const
{
    // Qt's last call to CUPS was the one that sent the job: its answer is still the thread's.
    const ipp_status_t sent = cupsLastError();
    const QString sentText = lastCupsError();
    if (sent > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (!schedulerAnswers())
            throw notPrinted(m_queue,
                             QStringLiteral("não pôde ser alcançada: o serviço de impressão não "
                                            "respondeu (%1).")
                                 .arg(sentText));
        const Destination destination(m_queue);
        if (!destination.exists())
            throw notPrinted(m_queue, QStringLiteral("não existe mais no serviço de impressão."));
        throw notPrinted(m_queue, QStringLiteral("recusou o trabalho: %1.").arg(sentText));
    }

    const auto deadline = std::chrono::steady_clock::now() + followFor;
    int job = 0;
    for (;;) {
        const Jobs jobs(m_queue);
        if (!jobs.answered())
            throw Error(QStringLiteral("A impressora \"%1\" deixou de responder durante a "
                                       "impressão (%2). Confira na fila se o relatório foi "
                                       "impresso antes de imprimir de novo.")
                            .arg(m_queue, lastCupsError()));
        // The scheduler accepted the job. One that keeps no finished jobs may have printed it and
        // forgotten it already.
        if (job == 0) {
            job = jobs.newestId();
            if (job <= m_newestJobBefore)
                return;
        }
        const cups_job_t *state = jobs.find(job);
        if (!state)
            return;
        switch (state->state) {
        case IPP_JSTATE_COMPLETED:
            return;
        case IPP_JSTATE_CANCELED:
            throw notPrinted(m_queue, QStringLiteral("cancelou o trabalho."));
        case IPP_JSTATE_ABORTED:
            throw notPrinted(m_queue, QStringLiteral("interrompeu o trabalho por um erro."));
        case IPP_JSTATE_STOPPED:
            throw stillQueued(m_queue, QStringLiteral("parou durante o trabalho."));
        case IPP_JSTATE_HELD:
            throw stillQueued(m_queue, QStringLiteral("reteve o trabalho."));
        case IPP_JSTATE_PENDING:
            if (Destination(m_queue).stopped())
                throw stillQueued(m_queue, QStringLiteral("está parada."));
            break;
        case IPP_JSTATE_PROCESSING:
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(pollEvery);
    }
}

#else

// Windows: the spooler refuses a job through EndDoc, which QPainter::end() reports.
PrintJobCheck::PrintJobCheck(QString queue) : m_queue(std::move(queue)) {}

void PrintJobCheck::confirm() const
{
    // Only the CUPS twin tells the job apart from earlier ones.
    Q_UNUSED(m_newestJobBefore);
}

#endif

} // namespace platform
