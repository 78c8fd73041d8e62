/*
 * Scales layout distances to a widget's font, multiplying before dividing so that less is lost to
 * truncation.
 */
#include "app/dialog_units.h"

#include <QFontMetrics>
#include <QWidget>

QSize dialogUnits(const QWidget* widget, int x, int y) {
    const QFontMetrics metrics = widget->fontMetrics();
    return {x * metrics.averageCharWidth() / 4, y * metrics.height() / 8};
}
