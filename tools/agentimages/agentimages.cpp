// Draws the pictures of the agent shape legends and the caseation texture:
// each glyph in the outline and default colour the agent layer draws it,
// one compartment filling the picture, on the view's black ground.
//
//   agent_images DIR          writes every picture into DIR
//   agent_images --check DIR  redraws them and compares with those in DIR
//
// The wobble of the outlines comes from a fixed seed, so the pictures are
// the same on every run.
#include "vis/agentsvisualizationbase.h"

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
const double kPi = 3.14159265358979323846;

// A small fixed generator: the pictures must not depend on the C library.
class Wobble
{
public:
  explicit Wobble(unsigned seed) : _state(seed) {}
  int next(int m)
  {
    _state = _state * 1103515245u + 12345u;
    return static_cast<int>((_state >> 16) % static_cast<unsigned>(m));
  }

private:
  unsigned _state;
};

QColor colorOf(const float* c)
{
  return QColor::fromRgbF(c[0], c[1], c[2]);
}

// Offsets of the 24-point outlines, in units of the radius.
std::vector<QPointF> outline(int shape)
{
  std::vector<QPointF> p;
  if (shape == 1)
  {
    const double a = 0.26794896, b = 0.57734966;
    p = {{1, 0},   {1, a},      {1, b},  {0.8, 0.8}, {b, 1},  {a, 1},      {0, 1},   {-a, 1},
         {-b, 1},  {-0.7, 0.7}, {-1, b}, {-1, a},    {-1, 0}, {-1, -a},    {-1, -b}, {-0.8, -0.8},
         {-b, -1}, {-a, -1},    {0, -1}, {a, -1},    {b, -1}, {0.7, -0.7}, {1, -b},  {1, -a}};
  }
  else if (shape == 3 || shape == 6)
  {
    for (int k = 0; k < 24; ++k)
      p.push_back({std::cos(15 * k * kPi / 180), std::sin(15 * k * kPi / 180)});
  }
  else if (shape == 7)
  {
    for (int j = 0; j < 6; ++j)
    {
      const QPointF c0(std::cos(60 * j * kPi / 180), std::sin(60 * j * kPi / 180));
      const QPointF c1(std::cos(60 * (j + 1) * kPi / 180), std::sin(60 * (j + 1) * kPi / 180));
      for (int q = 0; q < 4; ++q)
        p.push_back(c0 + (c1 - c0) * (q / 4.0));
    }
  }
  else if (shape == 8)
  {
    for (int k = 0; k < 24; ++k)
    {
      const double r = k % 2 == 0 ? 0.85 : 1.0;
      p.push_back({r * std::cos(15 * k * kPi / 180), r * std::sin(15 * k * kPi / 180)});
    }
  }
  else  // the square with points every third of its half side
  {
    const double t = 1.0 / 3.0;
    const double side[] = {0, t, 2 * t, 1, 2 * t, t, 0, -t, -2 * t, -1, -2 * t, -t};
    for (int i = 0; i < 3; ++i)
      p.push_back({1, side[i]});
    for (int i = 0; i < 6; ++i)
      p.push_back({side[3 + i], 1});
    for (int i = 0; i < 6; ++i)
      p.push_back({-1, -side[i]});
    for (int i = 0; i < 6; ++i)
      p.push_back({-side[3 + i], -1});
    for (int i = 0; i < 3; ++i)
      p.push_back({1, -side[3 + i]});
  }
  return p;
}

double wobbleStep(int shape)
{
  if (shape == 1)
    return 0.11;
  if (shape == 7 || shape == 8)
    return 0;
  return 0.08;
}

// Image y grows downwards, model y upwards: points are flipped about the
// centre so the outlines keep the orientation the view shows.
QPointF at(const QPointF& centre, double x, double y)
{
  return {centre.x() + x, centre.y() - y};
}

void drawOutline(QPainter& p, Wobble& w, const QPointF& centre, double r, int shape, const QColor& color)
{
  QPolygonF poly;
  double f = 1.0;
  for (const QPointF& o : outline(shape))
  {
    f = std::min(1.3, std::max(0.7, f + wobbleStep(shape) * (w.next(3) - 1)));
    poly << at(centre, f * r * o.x(), f * r * o.y());
  }
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(poly);
}

void drawNucleus(QPainter& p, Wobble& w, const QPointF& centre, double radius)
{
  QPolygonF poly;
  double fx = 1.0, fy = 1.0;
  for (int m = 0; m < 20; ++m)
  {
    fx = std::min(1.2, std::max(0.6, fx + 0.08 * (w.next(3) - 1)));
    fy = std::min(1.2, std::max(0.6, fy + 0.08 * (w.next(3) - 1)));
    poly << at(centre, radius * fx * std::cos(m * kPi / 10), radius * fy * std::sin(m * kPi / 10));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(poly);
}

void drawStar(QPainter& p, const QPointF& c, double r, double ratio)
{
  const double t = r / ratio;
  QPolygonF poly;
  poly << at(c, t, t) << at(c, 0, r) << at(c, -t, t) << at(c, -r, 0) << at(c, -t, -t) << at(c, 0, -r) << at(c, t, -t)
       << at(c, r, 0);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(poly);
}

// One picture: a black compartment of the picture's size with a thin grid
// line, and the glyph drawn by the given function.
struct Picture
{
  const char* name;
  int width, height;
  std::function<void(QPainter&, Wobble&, const QRectF&)> draw;
};

QImage render(const Picture& pic, bool ground = true)
{
  QImage image(pic.width, pic.height, QImage::Format_ARGB32);
  image.fill(ground ? Qt::black : Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (ground)
  {
    p.setPen(QPen(QColor::fromRgbF(0.1, 0.1, 0.1), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, pic.width - 1, pic.height - 1));
  }
  Wobble w(7);
  pic.draw(p, w, QRectF(0, 0, pic.width, pic.height));
  p.end();
  return image;
}

// A round cell of size factor k with its nucleus, as the layer draws cells.
std::function<void(QPainter&, Wobble&, const QRectF&)> cell(const float* color, double k, int shape,
                                                            bool nucleus = true)
{
  const QColor c = colorOf(color);
  return [c, k, shape, nucleus](QPainter& p, Wobble& w, const QRectF& box)
  {
    const double side = std::min(box.width(), box.height());
    const double r = k * side;
    const QPointF centre = box.center();
    drawOutline(p, w, centre, r, shape, c);
    if (nucleus)
      drawNucleus(p, w, centre + QPointF(0.12 * r, 0.1 * r), 0.2 / 0.99 * side * 0.75);
      };
}

// A cluster (delivery particles, extracellular bacteria): outline and marks.
std::function<void(QPainter&, Wobble&, const QRectF&)> cluster(const float* color, double k, int shape, int marks)
{
  const QColor c = colorOf(color);
  return [c, k, shape, marks](QPainter& p, Wobble& w, const QRectF& box)
  {
    const double side = std::min(box.width(), box.height());
    const double r = k * side;
    const QPointF centre = box.center();
    drawOutline(p, w, centre, r, shape, c);
    const double s = 0.15 * r * 2;
    const QPointF offsets[] = {{0, 0}, {-0.4, 0.35}, {0.45, -0.3}, {0.3, 0.45}};
    for (int i = 0; i < marks; ++i)
      drawStar(p, centre + QPointF(offsets[i].x() * r, offsets[i].y() * r), s, 3);
      };
}

// A square agent: the compartment filled in the colour.
std::function<void(QPainter&, Wobble&, const QRectF&)> square(const float* color)
{
  const QColor c = colorOf(color);
  return [c](QPainter& p, Wobble&, const QRectF& box)
  {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(box.adjusted(1, 1, -1, -1));
      };
}

// The round vascular source: a pink 12-gon ring round a dark lumen.
void roundSource(QPainter& p, Wobble& w, const QRectF& box)
{
  const double side = std::min(box.width(), box.height());
  const double r = std::sqrt(2.0) * side / 3;
  QPolygonF outer, inner;
  for (int k = 0; k < 12; ++k)
  {
    const double f = std::min(1.1, std::max(0.9, 1 + 0.08 * (w.next(3) - 1)));
    const double a = 30 * k * kPi / 180;
    outer << at(box.center(), r * f * std::cos(a), r * f * std::sin(a));
    inner << at(box.center(), 0.8 * r * f * std::cos(a), 0.8 * r * f * std::sin(a));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgbF(1, 0.76, 0.76));
  p.drawPolygon(outer);
  p.setBrush(QColor(20, 20, 20));
  p.drawPolygon(inner);
}

// The square vascular source: a pink square inside red strips of 5%.
void squareSource(QPainter& p, Wobble&, const QRectF& box)
{
  const QRectF cellBox = box.adjusted(1, 1, -1, -1);
  const double b = std::max(2.0, 0.05 * std::min(cellBox.width(), cellBox.height()));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgbF(1, 0, 0));
  p.drawRect(cellBox);
  p.setBrush(QColor::fromRgbF(1, 0.76, 0.76));
  p.drawRect(cellBox.adjusted(b, b, -b, -b));
}

// The caseation texture: pale cheese with darker holes; it tiles.
QImage cheese()
{
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(QColor(238, 220, 150));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 175, 95));
  const struct
  {
    double x, y, r;
  } holes[] = {{12, 14, 6}, {40, 10, 4}, {28, 34, 8}, {54, 40, 5}, {10, 50, 4}, {44, 56, 3}, {58, 20, 3}};
  for (const auto& h : holes)
    for (int dx = -64; dx <= 64; dx += 64)  // holes at the border wrap round
      for (int dy = -64; dy <= 64; dy += 64)
        p.drawEllipse(QPointF(h.x + dx, h.y + dy), h.r, h.r);
  p.end();
  return image;
}

// The round caseated area: the cut-corner square textured with the cheese.
void caseatedRound(QPainter& p, Wobble& w, const QRectF& box)
{
  const double side = std::min(box.width(), box.height());
  const double h = 0.5 * side;  // the layer's half diagonal would spill over the picture
  const int offsets[20][2] = {{3, 0},   {3, 1},  {3, 2},  {2, 3},  {1, 3},   {0, 3},   {-1, 3},
                              {-2, 3},  {-3, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-3, -2}, {-2, -3},
                              {-1, -3}, {0, -3}, {1, -3}, {2, -3}, {3, -2},  {3, -1}};
  QPolygonF poly;
  for (const auto& o : offsets)
  {
    const double r = 1 + 0.08 * (w.next(3) - 1);
    poly << at(box.center(), r * o[0] * h / 3 * 0.9, r * o[1] * h / 3 * 0.9);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QBrush(cheese()));
  p.drawPolygon(poly);
}

// The square caseated area: a white X from corner to corner.
void caseatedSquare(QPainter& p, Wobble&, const QRectF& box)
{
  p.setPen(QPen(Qt::white, 1.5));
  const QRectF b = box.adjusted(1, 1, -1, -1);
  p.drawLine(b.topLeft(), b.bottomRight());
  p.drawLine(b.topRight(), b.bottomLeft());
}

std::vector<Picture> pictures(const AgentsVisualizationBase& t)
{
  const float* const mac = t._macColorDefault[0];
  const auto macOf = [&t](Mac::State s) { return t._macColorDefault[s]; };
  return {
      {"goodmac.png", 71, 71, cell(macOf(Mac::MAC_RESTING), 0.375, 1)},
      {"goodmac2.png", 71, 71, cell(macOf(Mac::MAC_ACTIVE), 0.375, 1)},
      {"goodmac3.png", 71, 71, cell(macOf(Mac::MAC_CINFECTED), 0.375, 1)},
      {"goodmac6.png", 71, 71, cell(macOf(Mac::MAC_INFECTED), 0.375, 1)},
      // The round legend's names follow its captions: treg.png is the Tgam
      // cell, tgamm.png the Tcyt cell, treg2.png the Treg cell.
      {"treg.png", 61, 61, cell(t._tgamColorDefault, 0.3, 6)},
      {"tgamm.png", 61, 61, cell(t._tcytColorDefault, 0.3, 2)},
      {"treg2.png", 61, 61, cell(t._tregColorDefault, 0.3, 3)},
      {"drugdeliv.png", 61, 61, cluster(t._deliveryColorDefault, 0.3, 7, 3)},
      {"mtbmtb.png", 61, 61, cluster(t._extMtbColorDefault, 0.3, 8, 4)},
      {"vessel.png", 61, 61, roundSource},
      {"casarea.png", 61, 61, caseatedRound},
      {"dcell-unstimulated-cropped-scaled.png", 61, 61, cell(t._dcColorDefault[0], 0.3, 1)},
      {"dcell-unstimulated.png", 61, 61, cell(t._dcColorDefault[0], 0.375, 1)},
      {"dcell-stimulated.png", 61, 61, cell(t._dcColorDefault[1], 0.375, 1)},
      {"fibroblast-non-square.png", 61, 61, cell(t._fibroblastColorDefault[0], 0.3, 2)},
      {"myofibroblast-non-square.png", 61, 61, cell(t._fibroblastColorDefault[1], 0.3, 2)},
      // The square legend: one filled compartment per agent.
      {"goodmacs-rest.png", 61, 61, square(macOf(Mac::MAC_RESTING))},
      {"goodmacs-act.png", 61, 61, square(macOf(Mac::MAC_ACTIVE))},
      {"goodmacs-cinf.png", 61, 61, square(macOf(Mac::MAC_CINFECTED))},
      {"goodmacs-inf.png", 61, 61, square(macOf(Mac::MAC_INFECTED))},
      {"tregs.png", 61, 61, square(t._tgamColorDefault)},
      {"cytos.png", 61, 61, square(t._tcytColorDefault)},
      {"tgamms.png", 61, 61, square(t._tregColorDefault)},
      {"sources.png", 71, 61, squareSource},
      {"casareas.png", 61, 61, caseatedSquare},
      {"macwithmtb.png", 61, 61,
       [mac, &t](QPainter& p, Wobble& w, const QRectF& box)
       {
    square(t._extMtbColorDefault)(p, w, box);
    cell(mac, 0.375, 1, false)(p, w, box);
    drawStar(p, box.center(), 0.375 * box.width() * 0.6, 6);
       }},
      {"dcell-unstimulated-square.png", 61, 61, square(t._dcColorDefault[0])},
      {"dcell-stimulated-square.png", 61, 61, square(t._dcColorDefault[1])},
      {"fibroblast-square.png", 61, 61, square(t._fibroblastColorDefault[0])},
      {"myofibroblast-square.png", 61, 61, square(t._fibroblastColorDefault[1])},
      };
}

// The agent layer's own table, without a drawing base.
class DefaultTable : public AgentsVisualizationBase
{
public:
  DefaultTable() : AgentsVisualizationBase(Pos2D(100, 100)) {}
  // Only the colour table is read; nothing is drawn.
  void visualize(bool, const DisplayCopy*, const ColorMap*, int) const override {}
};

bool sameImage(const QImage& a, const QImage& b)
{
  return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}
}  // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const bool check = argc == 3 && QString(argv[1]) == "--check";
  if (argc != 2 && !check)
  {
    std::fprintf(stderr, "usage: agent_images [--check] DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[argc - 1]));
  const DefaultTable table;

  std::vector<std::pair<QString, QImage>> images;
  for (const Picture& pic : pictures(table))
    images.emplace_back(pic.name, render(pic));
  images.emplace_back("cheese.png", cheese());

  int failures = 0;
  for (const auto& [name, image] : images)
  {
    const QString path = dir.filePath(name);
    if (check)
    {
      if (!sameImage(QImage(path), image))
      {
        std::fprintf(stderr, "%s differs from what the generator draws\n", path.toLocal8Bit().constData());
        ++failures;
      }
    }
    else if (!image.save(path))
    {
      std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
