#include "engine/Pagination.h"

#include <algorithm>

namespace engine {

void Pagination::openPage(qsizetype row)
{
    const PageSetup &setup = m_report.page;
    m_page = std::make_unique<Page>(setup.width(), setup.height());
    const int number = nextPageNumber();
    m_page->setNumber(number);
    m_rows.row = row;
    Frame header = writeBand(m_writing, m_rows, m_report.header, number, setup.printableWidth());
    Frame footer = writeBand(m_writing, m_rows, m_report.footer, number, setup.printableWidth());
    m_cursor = setup.marginTop + header.height();
    m_bodyBottom = setup.marginTop + setup.printableHeight() - footer.height();
    m_page->append(std::move(header.content), setup.marginLeft, setup.marginTop);
    m_page->append(std::move(footer.content), setup.marginLeft, m_bodyBottom);
    m_pageHasBody = false;
}

void Pagination::openPageFor(qsizetype row)
{
    openPage(row);
    m_freshBody = m_bodyBottom - m_cursor;
}

void Pagination::closePage()
{
    if (!m_page)
        return;
    m_page->squeeze();
    m_document.pages.push_back(std::move(m_page));
    m_page.reset();
}

// The height of the group whose header is at the front, or -1 when it is taller than limit.
Length Pagination::groupHeight(int level, Length limit)
{
    std::deque<Frame> &queue = m_sequence.queue();
    Length total = 0;
    for (size_t i = 0;; ++i) {
        while (i >= queue.size()) {
            if (!m_sequence.produce(nextPageNumber()))
                return total;
        }
        total += queue[i].height();
        if (total > limit)
            return -1;
        if (queue[i].endsGroup == level)
            return total;
    }
}

void Pagination::placeFront()
{
    std::deque<Frame> &queue = m_sequence.queue();
    Frame frame = std::move(queue.front());
    queue.pop_front();
    if (!m_page)
        openPageFor(frame.row);
    if (frame.startsGroup >= 0 && m_report.groups[size_t(frame.startsGroup)]->keepTogether &&
        m_pageHasBody) {
        queue.push_front(std::move(frame));
        const Length height = groupHeight(queue.front().startsGroup, m_freshBody);
        frame = std::move(queue.front());
        queue.pop_front();
        if (height > m_bodyBottom - m_cursor) {
            closePage();
            openPageFor(frame.row);
        }
    }
    place(frame);
}

void Pagination::place(Frame &frame)
{
    const bool fits = frame.height() <= m_bodyBottom - m_cursor;
    if (!fits && frame.breaksAcrossPages && m_pageHasBody) {
        placeSplit(frame);
        return;
    }
    if (!fits && m_pageHasBody) {
        closePage();
        openPageFor(frame.row);
    }
    if (frame.height() <= m_bodyBottom - m_cursor) {
        m_page->append(std::move(frame.content), m_report.page.marginLeft, m_cursor);
        m_cursor += frame.height();
        m_pageHasBody = m_pageHasBody || frame.height() > 0;
        return;
    }
    placeSplit(frame);
}

// A band goes on in the pages after it. The cut avoids passing through a line of text and through
// what is kept together; rules and boxes are cut at the page's end. Room below the band's last
// element (its design height) is not carried to a page of its own.
void Pagination::placeSplit(Frame &frame)
{
    const Page &content = frame.content;
    Length from = 0;
    while (from < content.height()) {
        const Length available = m_bodyBottom - m_cursor;
        Length to = from + available;
        if (to < content.height())
            to = cutAbove(frame, from, to);
        else
            to = content.height();
        if (to <= from) {
            if (m_pageHasBody) {
                // Nothing of what comes next fits here: it starts the next page.
                closePage();
                openPageFor(frame.row);
                continue;
            }
            // A page whose header and footer leave no room still takes a slice, so that the
            // report ends.
            to = std::min(content.height(), from + std::max<Length>(available, 1000));
        }
        Page slice(content.width(), to - from);
        // A line whose line before went to another page starts its text afresh on this one.
        bool textBeforeCopied = false;
        for (const Primitive &p : content.primitives()) {
            const bool copied = copySlice(content, p, from, to, slice, textBeforeCopied);
            if (p.kind == Primitive::Kind::Text)
                textBeforeCopied = copied;
        }
        m_page->append(slice, m_report.page.marginLeft, m_cursor);
        m_cursor += to - from;
        m_pageHasBody = true;
        from = nextPrintedFrom(content, to);
        if (from < content.height()) {
            closePage();
            openPageFor(frame.row);
        }
    }
}

// The lowest cut at or above limit that passes through no line of text and through nothing kept
// together that fits on a page of its own.
Length Pagination::cutAbove(const Frame &frame, Length from, Length limit) const
{
    Length cut = limit;
    for (Length before = -1; before != cut;) {
        before = cut;
        for (const Primitive &p : frame.content.primitives()) {
            const Length topOf = textTop(p);
            if (p.kind == Primitive::Kind::Text && topOf < cut && p.y > cut && topOf > from)
                cut = topOf;
            if (p.kind == Primitive::Kind::Image && p.y < cut && p.y + p.h > cut && p.y > from)
                cut = p.y;
        }
        cut = breakAbove(frame.keptTogether, from, cut);
    }
    return cut;
}

// Moves a cut up to the top of an element kept together that it would pass through, when that
// element fits on a fresh page; again for the element that the new cut may now pass through. An
// element that starts right at from leaves nothing before the cut.
Length Pagination::breakAbove(const Spans &keptTogether, Length from, Length cut) const
{
    bool moved = true;
    while (moved) {
        moved = false;
        for (const auto &[top, bottom] : keptTogether) {
            if (top >= from && top < cut && bottom > cut && bottom - top <= m_freshBody) {
                cut = top;
                moved = true;
            }
        }
    }
    return cut;
}

// Where the slice after a cut starts: at the cut when something passes through it, otherwise at
// the next thing printed below it, so that a page does not open with the blank room between two
// elements; the content's height when nothing is left.
Length Pagination::nextPrintedFrom(const Page &content, Length cut) const
{
    Length next = content.height();
    for (const Primitive &p : content.primitives()) {
        Length top = textTop(p), bottom = p.y;
        if (p.kind == Primitive::Kind::Rectangle || p.kind == Primitive::Kind::Image) {
            bottom = p.y + p.h;
        } else if (p.kind == Primitive::Kind::Line) {
            top = std::min(p.y, p.y + p.h);
            bottom = std::max(p.y, p.y + p.h);
        }
        if (top < cut && bottom > cut)
            return cut;
        if (top >= cut)
            next = std::min(next, top);
    }
    return next;
}

Length Pagination::textTop(const Primitive &p) const
{
    return p.kind == Primitive::Kind::Text ? p.y - m_writing.text.ascent(p.resource) : p.y;
}

bool Pagination::copySlice(const Page &content, const Primitive &p, Length from, Length to,
                           Page &slice, bool textBeforeCopied) const
{
    switch (p.kind) {
    case Primitive::Kind::Text:
    case Primitive::Kind::Image: {
        const Length top = textTop(p);
        if (top < from || top >= to)
            return false;
        if (p.kind == Primitive::Kind::Text)
            slice.addText(p.x, p.y - from, p.w, content.text(p), p.resource, p.colour, p.cutLeft(),
                          p.cutRight(), textBeforeCopied ? p.join : TextJoin::None);
        else
            slice.addImage(p.x, p.y - from, p.w, p.h, p.resource);
        return true;
    }
    case Primitive::Kind::Rectangle: {
        const Length top = std::max(p.y, from), bottom = std::min(p.y + p.h, to);
        if (bottom < top || (bottom == top && p.h != 0))
            return false;
        slice.addRectangle(p.x, top - from, p.w, bottom - top, p.colour, p.resource, p.fill);
        return true;
    }
    case Primitive::Kind::Line: {
        const Length y1 = std::min(p.y, p.y + p.h), y2 = std::max(p.y, p.y + p.h);
        const Length top = std::max(y1, from), bottom = std::min(y2, to);
        if (bottom < top || (y1 == y2 && (y1 < from || y1 >= to)))
            return false;
        slice.addLine(p.x, top - from, p.x + p.w, bottom - from, p.penWidth, p.colour);
        return true;
    }
    }
    return false;
}

} // namespace engine
