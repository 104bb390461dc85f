/*
 * Computes a band's printed height per row: prepare marks the band as stretching when it holds a
 * Memo, and heightFor grows the fixed height to the tallest visible element. prepare must run
 * first.
 */
#include "Band.h"

namespace report {

void Band::prepare(const DataPipeline *pipeline, FontTable &fonts)
{
    m_stretches = false;
    for (const auto &element : m_elements) {
        element->prepare(pipeline, fonts);
        if (dynamic_cast<const Memo *>(element.get()))
            m_stretches = true;
    }
}

double Band::heightFor(const DataPipeline *pipeline, int row) const
{
    double height = m_height;
    // Bands without a Memo skip the per-element height queries and keep their fixed height.
    if (!m_stretches)
        return height;
    for (const auto &element : m_elements) {
        if (element->isVisible())
            height = std::max(height, element->requiredHeight(pipeline, row));
    }
    return height;
}

} // namespace report
