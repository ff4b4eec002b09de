/*
 * Turns drawing calls into records that copy the pen, font, colour and alignment in force, so
 * later state changes leave earlier records alone.
 */
#include "painter.h"

namespace korvex {

void RecordingPainter::ellipse(int left, int top, int right, int bottom) {
    ops.push_back({Kind::Ellipse, left, top, right, bottom, {}, m_pen, m_font, m_textColor, m_align});
}

void RecordingPainter::lineTo(int x, int y) {
    ops.push_back({Kind::Line, m_x, m_y, x, y, {}, m_pen, m_font, m_textColor, m_align});
    m_x = x;
    m_y = y;
}

void RecordingPainter::textOut(int x, int y, const std::string& text) {
    ops.push_back({Kind::Text, x, y, x, y, text, m_pen, m_font, m_textColor, m_align});
}

std::vector<RecordingPainter::Op> RecordingPainter::of(Kind kind) const {
    std::vector<Op> out;
    for (const Op& op : ops)
        if (op.kind == kind) out.push_back(op);
    return out;
}

// Returns the first match in drawing order; the pointer goes stale once further drawing makes the
// list reallocate.
const RecordingPainter::Op* RecordingPainter::findText(const std::string& text) const {
    for (const Op& op : ops)
        if (op.kind == Kind::Text && op.text == text) return &op;
    return nullptr;
}

}  // namespace korvex
