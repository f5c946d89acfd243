#include "engine/Layout.h"

#include "engine/BandSequence.h"
#include "engine/Pagination.h"

namespace engine {

struct Layout::State
{
    explicit State(Report &r)
        : report(r), writing(*document->resources), sequence(report, rows, writing),
          pagination(report, rows, writing, *document, sequence)
    {
        document->name = r.documentName;
    }

    Report &report;
    std::shared_ptr<Document> document = std::make_shared<Document>();
    WritingContext writing;
    RowContext rows;
    BandSequence sequence;
    Pagination pagination;
    bool started = false;
    bool finished = false;
};

Layout::Layout(Report &report) : d(std::make_unique<State>(report)) {}

Layout::~Layout() = default;

void Layout::start()
{
    if (d->started)
        return;
    d->started = true;
    d->writing.startTime = QDateTime::currentDateTime();
    if (d->report.beforePrint)
        d->report.beforePrint();
    d->document->info = d->report.info;
    d->document->info.created = d->writing.startTime;
    d->rows.report = &d->report;
    d->rows.source = d->report.source.get();
    if (d->rows.source)
        d->rows.source->open();
    d->rows.collectSums();
    if (d->rows.rowCount() == 0) {
        // No rows: one blank page.
        auto blank = std::make_shared<Page>(d->report.page.width(), d->report.page.height());
        blank->setNumber(1);
        d->document->pages.push_back(std::move(blank));
        d->finished = true;
    }
}

bool Layout::step()
{
    start();
    if (d->finished)
        return false;
    std::deque<Frame> &queue = d->sequence.queue();
    const size_t pages = d->document->pages.size();
    while (d->document->pages.size() == pages) {
        if (queue.empty() && !d->sequence.produce(d->pagination.nextPageNumber())) {
            d->pagination.closePage();
            d->finished = true;
            return false;
        }
        if (queue.empty())
            continue;
        d->pagination.placeFront();
    }
    return true;
}

bool Layout::isFinished() const
{
    return d->finished;
}

qsizetype Layout::rowCount() const
{
    return d->rows.rowCount();
}

qsizetype Layout::rowsLaidOut() const
{
    return d->sequence.rowsWritten();
}

const std::shared_ptr<Document> &Layout::document() const
{
    return d->document;
}

std::shared_ptr<Document> Layout::generate(Report &report)
{
    Layout layout(report);
    while (layout.step()) {
    }
    return layout.document();
}

} // namespace engine
