#include "engine/SubReport.h"

namespace engine {

Page writeSubReport(WritingContext &writing, Report &sub, Length width, int pageNumber,
                    Spans *bands)
{
    RowContext context;
    context.report = &sub;
    context.source = sub.source.get();
    if (sub.beforePrint)
        sub.beforePrint();
    if (context.source)
        context.source->open();
    context.collectSums();
    Page content(width, 0);
    if (context.rowCount() == 0)
        return content;
    Length cursor = 0;
    const auto stack = [&](Band &band) {
        Frame frame = writeBand(writing, context, band, pageNumber, width);
        content.append(std::move(frame.content), 0, cursor);
        if (bands && frame.height() > 0)
            bands->emplace_back(cursor, cursor + frame.height());
        cursor += frame.height();
    };
    context.row = 0;
    stack(sub.title);
    for (qsizetype row = 0; row < context.rowCount(); ++row) {
        context.row = row;
        context.addRowToSums();
        stack(sub.detail);
    }
    stack(sub.summary);
    content.setHeight(cursor);
    return content;
}

} // namespace engine
