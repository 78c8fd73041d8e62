#pragma once

#include <QSize>

class QWidget;

// Converts the dialog units window layouts are given in (a quarter of the average character
// width across, an eighth of the character height down) into pixels of the widget's font.
QSize dialogUnits(const QWidget* widget, int x, int y);
