#pragma once

#include <QRect>

class QFont;

// Dialog units as the dialog templates of the original layout use them: a quarter of the
// font's average character width across, an eighth of its height down.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    QRect Rect(int x, int y, int width, int height) const;
    int X(int units) const;
    int Y(int units) const;

private:
    int baseX_;
    int baseY_;
};
