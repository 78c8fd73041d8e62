/*
 * Paints a series of samples as stacked strips of curves over time, inside a dock panel with a
 * spin box for the time window. The table in strips() decides which sample fields appear where,
 * and the painter works through it without knowing the fields. The samples are borrowed from the
 * caller and read afresh on each paint, so new data shows after refresh(). The panel does not
 * change the window length itself: it only passes the spin box's value on through windowChanged.
 */
#include "app/plot_dock.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/plot_series.h"

namespace {

// One strip's curves: which field of the sample, its name and its colour.
struct Curve {
    // A pointer to member, read as `s.*c.field`, lets one loop draw any field of the sample.
    double PlotSample::*field;
    const char* name;
    QColor colour;
};
struct Strip {
    const char* title;
    std::vector<Curve> curves;
};

// Built once, on first use. The number of entries also sets the height of each strip, so a new
// strip needs no change in the painter.
const std::vector<Strip>& strips() {
    static const std::vector<Strip> all = {
        {"energy (J)",
         {{&PlotSample::kinetic, "kinetic", QColor(255, 140, 60)},
          {&PlotSample::potential, "potential", QColor(90, 160, 255)}}},
        {"selected body",
         {{&PlotSample::height, "height (m)", QColor(120, 220, 120)},
          {&PlotSample::speed, "speed (m/s)", QColor(240, 90, 200)}}},
        {"per sub-step",
         {{&PlotSample::passes, "passes", QColor(230, 230, 90)},
          {&PlotSample::halvings, "halvings", QColor(255, 90, 90)}}},
    };
    return all;
}

class StripsView : public QWidget {
  public:
    // The series is not owned and must outlive this widget.
    StripsView(const PlotSeries* series, QWidget* parent) : QWidget(parent), series(series) {
        setMinimumSize(240, 180);
        // Qt no longer clears the background, so paintEvent has to fill the whole area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(24, 24, 28));
        const auto& samples = series->samples();
        const int count = static_cast<int>(strips().size());
        // Whole pixels only: a height of 200 gives three strips of 66, and the last 2 rows show
        // just the background.
        const int stripHeight = height() / count;
        for (int k = 0; k < count; ++k) {
            paintStrip(&painter, strips()[k], QRect(0, k * stripHeight, width(), stripHeight),
                       samples);
        }
    }

  private:
    void paintStrip(QPainter* painter, const Strip& strip, const QRect& area,
                    const std::deque<PlotSample>& samples) {
        // The left margin holds the scale's numbers, the top one the title and the legend.
        const QRect plot = area.adjusted(44, 18, -6, -6);
        painter->setPen(QColor(70, 70, 80));
        painter->drawRect(plot);
        painter->setPen(QColor(200, 200, 200));
        painter->drawText(area.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, strip.title);
        int legend = plot.left() + 110;
        for (const Curve& c : strip.curves) {
            painter->setPen(c.colour);
            painter->drawText(QPoint(legend, area.top() + 14), c.name);
            legend += painter->fontMetrics().horizontalAdvance(c.name) + 12;
        }
        // A line needs two samples; until then the frame, title and legend stand alone.
        if (samples.size() < 2) {
            return;
        }
        // One scale for the strip's curves, so that they can be compared.
        double low = INFINITY, high = -INFINITY;
        for (const PlotSample& s : samples) {
            for (const Curve& c : strip.curves) {
                const double v = s.*c.field;
                // Values that are not finite mark gaps and must not stretch the scale.
                if (std::isfinite(v)) {
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
            }
        }
        // Without a single finite value `low` is still +infinity and `high` -infinity, so there is
        // nothing to draw.
        if (!(low <= high)) {
            return;
        }
        // A constant curve would make the division by `high - low` below fail. A steady 3 gets the
        // scale 2.5 to 3.5 and runs through the middle.
        if (high - low < 1e-9) {
            high += 0.5;
            low -= 0.5;
        }
        painter->setPen(QColor(160, 160, 160));
        painter->drawText(QRect(0, plot.top() - 6, 42, 14), Qt::AlignRight,
                          QString::number(high, 'g', 3));
        painter->drawText(QRect(0, plot.bottom() - 8, 42, 14), Qt::AlignRight,
                          QString::number(low, 'g', 3));
        const double t0 = samples.front().t;
        // The lower bound avoids dividing by zero when the first and last samples have the same
        // time.
        const double span = std::max(samples.back().t - t0, 1e-9);
        // Plain polylines, one per unbroken run of values, a point per sample: no antialiasing,
        // which costs several times the rest of the paint.
        QPolygonF run;
        for (const Curve& c : strip.curves) {
            painter->setPen(QPen(c.colour, 1.0));
            run.clear();
            for (const PlotSample& s : samples) {
                const double v = s.*c.field;
                if (!std::isfinite(v)) {
                    // Ending the run here leaves a gap; otherwise the line would bridge the
                    // missing values.
                    painter->drawPolyline(run);
                    run.clear();
                    continue;
                }
                // With t0 = 10 and a span of 5, a sample at 12 lands 2/5 of the way across. On a
                // scale from 2 to 6 the value 3 lies a quarter of the way up; y is subtracted
                // because it grows downwards.
                run << QPointF(plot.left() + (s.t - t0) / span * plot.width(),
                               plot.bottom() - (v - low) / (high - low) * plot.height());
            }
            // Draws the last run, which no gap has ended.
            painter->drawPolyline(run);
        }
    }

    const PlotSeries* series;
};

} // namespace

CPlotDock::CPlotDock(const PlotSeries* series, QWidget* parent) : QDockWidget("Plot", parent) {
    setObjectName("PlotDock");
    auto* inside = new QWidget(this);
    auto* layout = new QVBoxLayout(inside);
    layout->setContentsMargins(2, 2, 2, 2);
    // Inside the class `strips` is the member widget, which hides the function of the same name
    // above.
    strips = new StripsView(series, inside);
    layout->addWidget(strips, 1);
    auto* row = new QHBoxLayout;
    seconds = new QDoubleSpinBox(inside);
    seconds->setRange(0.1, 600.0);
    seconds->setDecimals(1);
    seconds->setSuffix(" s");
    // Set before the signal is connected, so windowChanged is not emitted for the default; the
    // series' owner has to start from the same value.
    seconds->setValue(PlotSeries::DefaultWindow);
    seconds->setToolTip("How many simulated seconds the plot keeps");
    row->addWidget(new QLabel("Keep the last", inside));
    row->addWidget(seconds);
    row->addStretch(1);
    layout->addLayout(row);
    setWidget(inside);
    connect(seconds, &QDoubleSpinBox::valueChanged, this, &CPlotDock::windowChanged);
}

void CPlotDock::refresh() {
    if (isVisible()) {
        // repaint() draws before it returns, where update() would only queue the paint. A hidden
        // panel skips the cost.
        strips->repaint();
    }
}
