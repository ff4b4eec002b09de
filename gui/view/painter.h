// The drawing surface of the coil view: logical units of 0.01 inch with y growing upward, as the
// view's drawing and printing are laid out. Back ends: QPainter (the window and the printer) and
// a recorder that tests read.
#pragma once

#include <string>
#include <vector>

namespace korvex {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

enum class PenStyle { Solid, Dot };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Rgb color;
    bool operator==(const Pen&) const = default;
};

// Height in logical units: negative gives the character height, positive the cell height.
// Escapement in tenths of a degree, counter-clockwise.
struct Font {
    int height = -10;
    int weight = 400;
    int escapement = 0;
    bool operator==(const Font&) const = default;
};

enum class Align { Left, Center, Right };  // of the text's reference point; its top lies there

class Painter {
public:
    virtual ~Painter() = default;
    // A screen reports its width in pixels (the fonts follow it); a printer reports 0.
    virtual int screenWidth() const = 0;
    // Pixels per logical inch of the device.
    virtual int pixelsPerInch() const { return 96; }
    virtual void setPen(const Pen& pen) = 0;
    virtual void setFont(const Font& font) = 0;
    virtual void setTextColor(Rgb color) = 0;
    virtual void setTextAlign(Align align) = 0;
    // Circle or ellipse in the box (left, top)-(right, bottom); no fill.
    virtual void ellipse(int left, int top, int right, int bottom) = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
    // Text with an opaque white background, as the screen's text is drawn.
    virtual void textOut(int x, int y, const std::string& text) = 0;

    bool printing() const { return screenWidth() == 0; }
};

// Every call kept in order with the state it was drawn in.
class RecordingPainter : public Painter {
public:
    enum class Kind { Ellipse, Line, Text };
    struct Op {
        Kind kind;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // ellipse box, line ends, text point
        std::string text;
        Pen pen;
        Font font;
        Rgb textColor;
        Align align = Align::Left;
    };

    explicit RecordingPainter(int screenWidth = 1024) : m_screenWidth(screenWidth) {}

    int screenWidth() const override { return m_screenWidth; }
    void setPen(const Pen& pen) override { m_pen = pen; }
    void setFont(const Font& font) override { m_font = font; }
    void setTextColor(Rgb color) override { m_textColor = color; }
    void setTextAlign(Align align) override { m_align = align; }
    void ellipse(int left, int top, int right, int bottom) override;
    void moveTo(int x, int y) override {
        m_x = x;
        m_y = y;
    }
    void lineTo(int x, int y) override;
    void textOut(int x, int y, const std::string& text) override;

    std::vector<Op> ops;

    // Queries for tests.
    std::vector<Op> of(Kind kind) const;
    std::vector<Op> texts() const { return of(Kind::Text); }
    const Op* findText(const std::string& text) const;

private:
    int m_screenWidth;
    Pen m_pen;
    Font m_font;
    Rgb m_textColor;
    Align m_align = Align::Left;
    int m_x = 0, m_y = 0;
};

}  // namespace korvex
