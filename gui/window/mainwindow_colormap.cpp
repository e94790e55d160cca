// The colour page of the main window: for the layer chosen as colour-map
// source, its colour map with the colour settings and how its values are
// scaled onto the map. Every change makes a new map; the interface deletes
// the one it replaces, and the view's colour bar is told of each.
#include "gui/window/mainwindow.h"

#include "app/run/maininterface.h"
#include "vis/common/colormap.h"
#include "vis/common/colormapfactory.h"
#include "vis/glwindow.h"

#include <cmath>

namespace
{
// What a colour-map source names in the interface.
struct ColorMapTarget
{
  // Pointers to members, applied to the one interface object with ->*, let the same code serve
  // whichever layer is chosen.
  ColorMap* (MainInterface::*map)() const;
  void (MainInterface::*setMap)(ColorMap*);
  ScalarNormalizer MainInterface::*normalizer;
  ScalarGrid MainInterface::*grid;
};

// The index is the entry's place in the source box, so the order must match SOURCE_NAMES and the
// shortcut slots, which choose sources 0 to 3 by number. Isolines share the smoke grid.
const ColorMapTarget TARGETS[] = {
    {&MainInterface::getSmokeColorMap, &MainInterface::setSmokeColorMap, &MainInterface::_smokeNormalizer,
     &MainInterface::_scalarSmokeGrid},
    {&MainInterface::getGlyphColorMap, &MainInterface::setGlyphColorMap, &MainInterface::_glyphNormalizer,
     &MainInterface::_scalarGlyphGrid},
    {&MainInterface::getIsolinesColorMap, &MainInterface::setIsolinesColorMap, &MainInterface::_isolinesNormalizer,
     &MainInterface::_scalarSmokeGrid},
    {&MainInterface::getHeightColorMap, &MainInterface::setHeightColorMap, &MainInterface::_heightColorNormalizer,
     &MainInterface::_scalarHeightColorGrid},
};
constexpr int TARGET_COUNT = static_cast<int>(sizeof(TARGETS) / sizeof(TARGETS[0]));

const char* const SOURCE_NAMES[] = {"Smoke", "Glyphs", "Isolines", "Height plot"};
// An entry's index is the type passed to newColorMap, and a map's getType() is used to choose the
// entry again, so the order must follow those type numbers.
const char* const COLOR_MAP_NAMES[] = {"Rainbow",        "Grayscale",        "Fire",
                                       "Cool/Warm",      "Green/Red",        "Fixed",
                                       "SingleColorRed", "SingleColorGreen", "SingleColorBlue"};

constexpr int MAPPING_CLAMPING = 0;
constexpr int MAPPING_SCALING = 1;
constexpr int RANGE_DECIMALS = 15;

// The slider's share of its maximum: 7 on a slider that ends at 10 gives 0.7.
float fromSlider(const QSlider* slider)
{
  return static_cast<float>(slider->value()) / static_cast<float>(slider->maximum());
}

// A setting read back onto its slider. Rounded: a float offset times the
// slider's steps is rarely a whole number (0.7f x 10 is 6.99999988), and
// truncating would move the slider a step.
int toSlider(float setting, const QSlider* slider)
{
  return static_cast<int>(std::lround(static_cast<double>(setting) * slider->maximum()));
}
}  // namespace

void MainWindow::initColorMapTab()
{
  // Filled before the box is connected below: the first entry added becomes current and would
  // otherwise already install a map.
  for (const char* name : COLOR_MAP_NAMES)
    _ui.comboBoxScalarColoring->addItem(name);
  {
    // This box's slot is connected by name in setupUi, so without the blocker the first entry
    // would run it while the page is half set up.
    const QSignalBlocker block(_ui.comboBoxColorMapSource);
    for (const char* name : SOURCE_NAMES)
      _ui.comboBoxColorMapSource->addItem(name);
  }
  // A spin box rounds to its decimals, and its slot writes the rounded number into the normaliser.
  // With two decimals, a limit of 0.001 would come back as 0.
  _ui.doubleSpinBoxMin->setDecimals(RANGE_DECIMALS);
  _ui.doubleSpinBoxMax->setDecimals(RANGE_DECIMALS);
  connect(_ui.comboBoxScalarColoring, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MainWindow::setColorMap);
  connect(_ui.spinBoxNumberOfColors, QOverload<int>::of(&QSpinBox::valueChanged), this,
          QOverload<>::of(&MainWindow::updateColorMap));
  for (QSlider* slider :
       {_ui.horizontalSliderHue, _ui.horizontalSliderSat, _ui.horizontalSliderVal, _ui.horizontalSliderAlpha})
    connect(slider, &QSlider::valueChanged, this, QOverload<>::of(&MainWindow::updateColorMap));
  connect(_ui.checkBoxReverseColorMap, &QCheckBox::toggled, this, QOverload<>::of(&MainWindow::updateColorMap));
  connect(_ui.comboBoxMappingMethod, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MainWindow::setMappingMethod);
  for (QDoubleSpinBox* box : {_ui.doubleSpinBoxMin, _ui.doubleSpinBoxMax})
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            QOverload<>::of(&MainWindow::updateColorMapLabels));
  connect(_ui.pushButtonRescale, &QPushButton::clicked, this, &MainWindow::rescaleRequest);
  // The view's colour bar and its labels show the current map and range.
  connect(this, QOverload<ColorMap*>::of(&MainWindow::updateColorMap), _pGLWindow, &GLWindow::setColorMap);
  connect(this, QOverload<float, float>::of(&MainWindow::updateColorMapLabels), _pGLWindow,
          &GLWindow::updateColorMapLabels);
}

// Each setting written here is also read back when the source changes. One added here alone would
// carry the previous layer's value into the next layer's map.
void MainWindow::applyColorControls(ColorMap& map) const
{
  map._hueOffset = fromSlider(_ui.horizontalSliderHue);
  map._saturationOffset = fromSlider(_ui.horizontalSliderSat);
  map._valueOffset = fromSlider(_ui.horizontalSliderVal);
  map._alpha = fromSlider(_ui.horizontalSliderAlpha);
  map._bins = _ui.spinBoxNumberOfColors->value();
  map._reverse = _ui.checkBoxReverseColorMap->isChecked();
}

void MainWindow::setColorMap(int type)
{
  const int source = _ui.comboBoxColorMapSource->currentIndex();
  if (source < 0 || source >= TARGET_COUNT)
    return;
  // A type without a map leaves the layer, the page and the view on the map they have.
  ColorMap* map = newColorMap(type);
  if (!map)
    return;
  applyColorControls(*map);
  // The layer deletes the map it held.
  (_pItfc->*TARGETS[source].setMap)(map);
  // The page's pointer must follow at once, as the map it named has just been deleted. The colour
  // bar is then given the new map before the redraw is asked for.
  _pColorMap = map;
  emit updateColorMap(_pColorMap);
  emit updateGL();
}

void MainWindow::updateColorMap()
{
  setColorMap(_ui.comboBoxScalarColoring->currentIndex());
}

void MainWindow::on_comboBoxColorMapSource_currentIndexChanged(int index)
{
  if (index < 0 || index >= TARGET_COUNT)
    return;
  const ColorMapTarget& target = TARGETS[index];
  // The three pointers move to the new layer before any control is set, because the slots of those
  // controls write through them.
  _pColorMap = (_pItfc->*target.map)();
  _pNormalizer = &(_pItfc->*target.normalizer);
  _pScalarGrid = &(_pItfc->*target.grid);
  // Setting one range box writes both boxes into the normaliser. With a layer range of 0 to 5 and
  // boxes still at 1 and 2, setting the minimum stores 0 to 2, so the 5 must have been read
  // before.
  const float min = _pNormalizer->_min;
  const float max = _pNormalizer->_max;
  // Every control set below makes and installs a map of its own: the
  // layer's settings are read before the first.
  const ColorMap& layerMap = *_pColorMap;
  const int hue = toSlider(layerMap._hueOffset, _ui.horizontalSliderHue);
  const int saturation = toSlider(layerMap._saturationOffset, _ui.horizontalSliderSat);
  const int value = toSlider(layerMap._valueOffset, _ui.horizontalSliderVal);
  const int alpha = toSlider(layerMap._alpha, _ui.horizontalSliderAlpha);
  const int type = layerMap.getType();
  const bool reverse = layerMap._reverse;
  const int bins = layerMap._bins;

  _ui.comboBoxMappingMethod->setCurrentIndex(_pNormalizer->_fixed ? MAPPING_CLAMPING : MAPPING_SCALING);
  _ui.doubleSpinBoxMin->setValue(min);
  _ui.doubleSpinBoxMax->setValue(max);
  _ui.horizontalSliderHue->setValue(hue);
  _ui.horizontalSliderSat->setValue(saturation);
  _ui.horizontalSliderVal->setValue(value);
  _ui.horizontalSliderAlpha->setValue(alpha);
  _ui.comboBoxScalarColoring->setCurrentIndex(type);
  _ui.checkBoxReverseColorMap->setChecked(reverse);
  _ui.spinBoxNumberOfColors->setValue(bins);
  // Controls that already held the layer's values emit nothing. This call makes sure that the
  // layer's map gets the full settings and that the colour bar leaves the previous source's map.
  setColorMap(type);
}

void MainWindow::setMappingMethod(int method)
{
  if (method != MAPPING_CLAMPING && method != MAPPING_SCALING)
    return;
  const bool clamping = method == MAPPING_CLAMPING;
  for (QWidget* w : {static_cast<QWidget*>(_ui.doubleSpinBoxMax), static_cast<QWidget*>(_ui.doubleSpinBoxMin),
                     static_cast<QWidget*>(_ui.pushButtonRescale)})
    w->setEnabled(clamping);
  // Clamping keeps the range in the boxes and lets the user edit it; scaling locks the boxes and
  // takes the grid's range at once. The flag is set first, so the redraw already sees the new
  // method.
  _pNormalizer->_fixed = clamping;
  if (!clamping)
  {
    rescaleRequest();
    emit updateGL();
  }
}

void MainWindow::updateColorMapLabels()
{
  // Both limits are read on a change of either box, so code that sets the two in turn passes
  // through a mixed range after the first.
  const float min = static_cast<float>(_ui.doubleSpinBoxMin->value());
  const float max = static_cast<float>(_ui.doubleSpinBoxMax->value());
  _pNormalizer->_min = min;
  _pNormalizer->_max = max;
  emit updateColorMapLabels(min, max);
  emit updateGL();
}

void MainWindow::rescaleRequest()
{
  _pNormalizer->_min = _pScalarGrid->_min;
  _pNormalizer->_max = _pScalarGrid->_max;
  // Copies, because setting the minimum box runs updateColorMapLabels, which puts the old maximum
  // back into the normaliser. With a grid range of 0 to 8 and a box maximum of 5, the normaliser
  // holds 5 for a moment, until the copied 8 goes into the second box.
  const float min = _pNormalizer->_min;
  const float max = _pNormalizer->_max;
  _ui.doubleSpinBoxMin->setValue(min);
  _ui.doubleSpinBoxMax->setValue(max);
  // Boxes that already show the grid's range emit nothing, so the redraw is asked for here as
  // well.
  emit updateGL();
}
