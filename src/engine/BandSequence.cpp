#include "engine/BandSequence.h"

namespace engine {

bool BandSequence::startsGroup(qsizetype row, size_t level)
{
    if (row == 0)
        return true;
    for (size_t l = 0; l <= level; ++l) {
        const QString &field = m_report.groups[l]->field;
        if (m_rows.value(field, row) != m_rows.value(field, row - 1))
            return true;
    }
    return false;
}

bool BandSequence::produce(int pageNumber)
{
    if (m_produced)
        return false;
    const Length width = m_report.page.printableWidth();
    if (m_nextRow >= m_rows.rowCount()) {
        m_rows.row = m_rows.rowCount() - 1;
        Frame summary = writeBand(m_writing, m_rows, m_report.summary, pageNumber, width);
        summary.breaksAcrossPages = true;
        m_queue.push_back(std::move(summary));
        m_produced = true;
        return true;
    }
    const qsizetype row = m_nextRow++;
    m_rows.row = row;
    const size_t levels = m_report.groups.size();
    for (size_t level = 0; level < levels; ++level) {
        if (!startsGroup(row, level))
            continue;
        Group &group = *m_report.groups[level];
        m_rows.resetSums(&group);
        Frame frame = writeBand(m_writing, m_rows, group.header, pageNumber, width);
        frame.startsGroup = int(level);
        m_queue.push_back(std::move(frame));
    }
    m_rows.addRowToSums();
    m_queue.push_back(writeBand(m_writing, m_rows, m_report.detail, pageNumber, width));
    const bool last = row + 1 >= m_rows.rowCount();
    for (size_t level = levels; level-- > 0;) {
        if (!last && !startsGroup(row + 1, level))
            continue;
        Frame frame =
            writeBand(m_writing, m_rows, m_report.groups[level]->footer, pageNumber, width);
        frame.endsGroup = int(level);
        m_queue.push_back(std::move(frame));
    }
    return true;
}

} // namespace engine
