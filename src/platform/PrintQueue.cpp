#include "platform/PrintQueue.h"

#include "platform/Errors.h"

#ifdef NAVRO_HAVE_CUPS
#include <algorithm>
#include <chrono>
#include <cups/cups.h>
#include <optional>
#include <thread>
#include <utility>
#include <vector>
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

// An IPP request of this user about the queue, with the scheduler's answer (null when it did
// not answer or refused the request; cupsLastError() then tells which).
class QueueRequest
{
public:
    QueueRequest(ipp_op_t operation, const QString &queue) : m_request(ippNewRequest(operation))
    {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/printers/%s", queue.toUtf8().constData());
        ippAddString(m_request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(m_request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
    }
    ~QueueRequest()
    {
        ippDelete(m_request);
        ippDelete(m_response);
    }
    QueueRequest(const QueueRequest &) = delete;
    QueueRequest &operator=(const QueueRequest &) = delete;

    ipp_t *request() const { return m_request; }

    // Sends the request (once); the answer, or null.
    ipp_t *answer()
    {
        // cupsDoRequest takes the request whatever happens.
        ipp_t *sent = std::exchange(m_request, nullptr);
        m_response = cupsDoRequest(CUPS_HTTP_DEFAULT, sent, "/");
        if (m_response && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
            ippDelete(m_response);
            m_response = nullptr;
        }
        return m_response;
    }

private:
    ipp_t *m_request;
    ipp_t *m_response = nullptr;
};

// The ids of this user's jobs on the queue, finished ones too, from firstId on, oldest first:
// as many as the scheduler puts in one answer, which it cuts (at 500 jobs); nullopt when it does
// not answer.
std::optional<std::vector<int>> jobIdsFrom(const QString &queue, int firstId)
{
    QueueRequest jobs(IPP_OP_GET_JOBS, queue);
    ippAddBoolean(jobs.request(), IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(jobs.request(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddInteger(jobs.request(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", firstId);
    ippAddString(jobs.request(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                 nullptr, "job-id");
    ipp_t *answer = jobs.answer();
    if (!answer)
        return std::nullopt;
    std::vector<int> ids;
    for (ipp_attribute_t *id = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER); id;
         id = ippFindNextAttribute(answer, "job-id", IPP_TAG_INTEGER))
        ids.push_back(ippGetInteger(id, 0));
    return ids;
}

// The newest id among this user's jobs on the queue (0 for none), read page by page, since the
// scheduler answers with the oldest jobs first and cuts the list.
int newestJobId(const QString &queue)
{
    int newest = 0;
    for (;;) {
        const std::optional<std::vector<int>> page = jobIdsFrom(queue, newest + 1);
        if (!page || page->empty())
            return newest;
        newest = std::max(newest, *std::max_element(page->begin(), page->end()));
    }
}

// What the scheduler says of one job, asked by its id.
struct JobState
{
    bool answered = false;
    bool known = false;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
};

JobState jobState(const QString &queue, int id)
{
    QueueRequest job(IPP_OP_GET_JOB_ATTRIBUTES, queue);
    ippAddInteger(job.request(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippAddString(job.request(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "job-state");
    ipp_t *answer = job.answer();
    if (!answer) {
        // A scheduler that answers "not found" has no such job: it never had it or dropped it.
        const bool notFound = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
        return {notFound, false, IPP_JSTATE_PENDING};
    }
    ipp_attribute_t *state = ippFindAttribute(answer, "job-state", IPP_TAG_ENUM);
    if (!state)
        return {true, false, IPP_JSTATE_PENDING};
    return {true, true, ipp_jstate_t(ippGetInteger(state, 0))};
}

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
    m_newestJobBefore = newestJobId(m_queue);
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

    const auto stoppedAnswering = [this] {
        return Error(QStringLiteral("A impressora \"%1\" deixou de responder durante a "
                                    "impressão (%2). Confira na fila se o relatório foi "
                                    "impresso antes de imprimir de novo.")
                         .arg(m_queue, lastCupsError()));
    };
    // The job's own id: the scheduler numbers jobs in the order they come, so the print's job is
    // the first of this user's on the queue after the newest one there was before.
    const std::optional<std::vector<int>> newer = jobIdsFrom(m_queue, m_newestJobBefore + 1);
    if (!newer)
        throw stoppedAnswering();
    if (newer->empty())
        throw notPrinted(m_queue, QStringLiteral("não tem na fila o trabalho enviado."));
    const int job = *std::min_element(newer->begin(), newer->end());

    const auto deadline = std::chrono::steady_clock::now() + followFor;
    for (;;) {
        const JobState state = jobState(m_queue, job);
        if (!state.answered)
            throw stoppedAnswering();
        if (!state.known)
            throw notPrinted(m_queue, QStringLiteral("não tem mais na fila o trabalho enviado."));
        switch (state.state) {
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
