// The view controls of the main window: draw toggles, the layers' datasets,
// glyphs, height plot, isolines and the granuloma border. Each writes the
// layer objects of the interface on the GUI thread and redraws; the border
// threshold is also the model's TNF area threshold, set in both copies.
#include "gui/window/mainwindow.h"
#include "vis/glwindow.h"

#include "app/run/maininterface.h"
#include "app/run/simulation.h"
#include "model/engine/ybsimulation.h"
#include "vis/common/glyphvisualization.h"

#include <QFileDialog>

#include <algorithm>
#include <climits>
#include <limits>

// These texts are both the entries of the glyph type box and the keys setGlyph compares with, so
// an entry and its glyph class are matched by text and not by position.
const QString MainWindow::_GLYPH_HEDGEHOG = QStringLiteral("Hedgehog");
const QString MainWindow::_GLYPH_CONE = QStringLiteral("Cone");
const QString MainWindow::_GLYPH_ARROW = QStringLiteral("Arrow");
const QString MainWindow::_GLYPH_TEXTURE = QStringLiteral("Texture");

namespace
{
// The datasets the layers start on: TNF, and the border's TNF + Attract + Ext. Mtb.
constexpr int START_DATASET = YbGrid::TNF;
constexpr int START_GRANULOMA_DATASET = 32;
// Sliders of normalised levels and alphas run in twentieths.
constexpr float SLIDER_STEPS = 20.0f;
// Colour-map sources of the layers whose datasets change here.
constexpr int SOURCE_SMOKE = 0;
// The source values are positions in comboBoxColorMapSource and must follow its order;
// replaceLayerDataset compares them with its current index.
constexpr int SOURCE_GLYPHS = 1;
// Position of the scaling entry in both mapping method boxes, the one for the colour map and the
// one for the height plot.
constexpr int MAPPING_SCALING = 1;

// Selecting the entry emits currentIndexChanged if the index changes, so whether the layer
// receives a dataset here depends on whether the box is already connected.
void fillWithDatasets(MainWindow& window, QComboBox* combo, int selected)
{
  window.initComboAllScalars(combo);
  combo->setCurrentIndex(selected);
}
}  // namespace

void MainWindow::initVisualizationTab()
{
  // A box whose state changes runs its own slot.
  _ui.checkBoxBlend->setChecked(_pItfc->_blend);
  _ui.checkBoxDrawAgents->setChecked(_pItfc->_drawAgents);
  _ui.checkBoxDrawGlyphs->setChecked(_pItfc->_drawGlyphs);
  _ui.checkBoxDrawGranulomaBorder->setChecked(_pItfc->_drawGranulomaBorder);
  _ui.checkBoxDrawHeightPlot->setChecked(_pItfc->_drawHeightPlot);
  _ui.checkBoxDrawIsolines->setChecked(_pItfc->_drawIsolines);
  _ui.checkBoxDrawSmoke->setChecked(_pItfc->_drawSmoke);
  // The view prints time, outcomes and the length scale from the start.
  _ui.checkBoxDrawTime->setChecked(true);
  _ui.checkBoxDrawOutcomes->setChecked(true);
  _ui.checkBoxDrawLengthScale->setChecked(true);

  // The box is not connected to updateGranulomaSettings yet, so selecting the entry installs
  // nothing; the lines below hand the starting dataset to the interface directly.
  fillWithDatasets(*this, _ui.comboBoxGranulomaDataset, START_GRANULOMA_DATASET);
  if (ScalarDataset* d = getNewScalarDataset(START_GRANULOMA_DATASET, "ScalarGranulomaDataset"))
    _pItfc->setScalarGranulomaDataset(d);

  // Connected last, so that setting the starting values does not run updateGranulomaSettings,
  // which would also write the slider's threshold into both simulation copies.
  connect(_ui.checkBoxDrawGranulomaBorder, &QCheckBox::toggled, this, &MainWindow::updateGranulomaSettings);
  connect(_ui.comboBoxGranulomaDataset, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MainWindow::updateGranulomaSettings);
  connect(_ui.horizontalSliderGranulomaBorderThreshold, &QSlider::valueChanged, this,
          &MainWindow::updateGranulomaSettings);
  _ui.groupBoxSliceVisualization->hide();
  _ui.groupBoxVisualizationWindows->hide();
}

void MainWindow::initSmokeTab()
{
  // Connected by name before it is filled: the smoke layer gets a fresh
  // dataset 0, then the selected one.
  fillWithDatasets(*this, _ui.comboBoxSmokeDataset, START_DATASET);
}

void MainWindow::initGlyphsTab()
{
  fillWithDatasets(*this, _ui.comboBoxGlyphScalarDataset, START_DATASET);
  QComboBox* vector = _ui.comboBoxGlyphScalarDatasetForVectorGlyphGrid;
  initComboAllScalars(vector);
  // Changes only the text shown. The position still selects the dataset, so the index passed on by
  // this box means the same as in the scalar box.
  for (int i = 0; i < vector->count(); ++i)
    vector->setItemText(i, vector->itemText(i) + " grad");
  vector->setCurrentIndex(START_DATASET);
  // Filled before the connection below, so the first entry becoming current does not call
  // setGlyph, and the interface keeps the glyph it has.
  for (const QString* name : {&_GLYPH_HEDGEHOG, &_GLYPH_CONE, &_GLYPH_ARROW, &_GLYPH_TEXTURE})
    _ui.comboBoxGlyphType->addItem(*name);
  _ui.doubleSpinBoxGlyphScaling->setMaximum(std::numeric_limits<double>::max());
  connect(_ui.comboBoxGlyphType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int index) { setGlyph(_ui.comboBoxGlyphType->itemText(index)); });
}

void MainWindow::initIsolinesTab()
{
  for (QSlider* slider : {_ui.horizontalSliderIsolinesMin, _ui.horizontalSliderIsolinesMax})
    connect(slider, &QSlider::valueChanged, this, &MainWindow::updateIsolinesSettings);
  connect(_ui.spinBoxNumberOfIsolines, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &MainWindow::updateIsolinesSettings);
  // updateIsolinesSettings reads neither doubleSpinBoxMin nor doubleSpinBoxMax; a change to either
  // makes it work out the two range labels again.
  for (QDoubleSpinBox* box : {_ui.doubleSpinBoxIsolinesLineWidth, _ui.doubleSpinBoxMin, _ui.doubleSpinBoxMax})
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &MainWindow::updateIsolinesSettings);
}

void MainWindow::initHeightTab()
{
  // Filled before they are connected: the height layer keeps the
  // interface's own datasets until the first height change.
  fillWithDatasets(*this, _ui.comboBoxHeightDataset, START_DATASET);
  fillWithDatasets(*this, _ui.comboBoxHeightColorDataset, START_DATASET);
  for (QComboBox* combo : {_ui.comboBoxHeightDataset, _ui.comboBoxHeightColorDataset, _ui.comboBoxHeightMappingMethod})
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MainWindow::updateHeightPlotSettings);
  for (QDoubleSpinBox* box : {_ui.doubleSpinBoxHeightMaxHeight, _ui.doubleSpinBoxHeightMax_2})
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &MainWindow::updateHeightPlotSettings);
  connect(_ui.checkBoxHeightDrawGrid, &QCheckBox::toggled, this, &MainWindow::updateHeightPlotSettings);
  connect(_ui.horizontalSliderHeightAlpha, &QSlider::valueChanged, this, &MainWindow::updateHeightPlotSettings);
  connect(_ui.pushButtonHeightRescale, &QPushButton::clicked, this, &MainWindow::rescaleHeightRequest);
  // The range boxes have a slot of their own that only writes the normaliser, so typing a limit
  // does not create new height datasets as the other controls do.
  for (QDoubleSpinBox* box : {_ui.doubleSpinBoxHeightMin, _ui.doubleSpinBoxHeightMax})
    connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &MainWindow::updateHeightMinMax);
}

// Derives the enabled states from the boxes themselves, because setChecked with the state a box
// already has emits nothing and its slot would not run.
void MainWindow::enableDependentControls()
{
  setBlendControlsEnabled(_ui.checkBoxBlend->isChecked());
  _ui.tabSmoke->setEnabled(_ui.checkBoxDrawSmoke->isChecked());
  _ui.tabGlyphs->setEnabled(_ui.checkBoxDrawGlyphs->isChecked());
  _ui.tabHeightPlot->setEnabled(_ui.checkBoxDrawHeightPlot->isChecked());
  _ui.groupBoxIsoline->setEnabled(_ui.checkBoxDrawIsolines->isChecked());
  _ui.tabAgents->setEnabled(_ui.checkBoxDrawAgents->isChecked());
}

void MainWindow::setBlendControlsEnabled(bool on)
{
  // The list mixes labels and sliders, and an initializer list needs one element type, hence the
  // casts to QWidget*.
  for (QWidget* w :
       {static_cast<QWidget*>(_ui.labelTransparency), static_cast<QWidget*>(_ui.horizontalSliderAlpha),
        static_cast<QWidget*>(_ui.labelHeightGridTransparency), static_cast<QWidget*>(_ui.horizontalSliderHeightAlpha)})
    w->setEnabled(on);
}

void MainWindow::on_checkBoxBlend_toggled(bool on)
{
  _pItfc->_blend = on;
  setBlendControlsEnabled(on);
  emit updateGL();
}

void MainWindow::on_checkBoxDrawAgents_toggled(bool on)
{
  _pItfc->_drawAgents = on;
  _ui.tabAgents->setEnabled(on);
  emit updateGL();
}

// The flag is set before updateGrids and the grids are updated before the redraw, so the redraw
// already works with the new state. The smoke, isoline and height plot slots keep the same order.
void MainWindow::on_checkBoxDrawGlyphs_toggled(bool on)
{
  _pItfc->_drawGlyphs = on;
  _ui.tabGlyphs->setEnabled(on);
  _pItfc->updateGrids();
  emit updateGL();
}

void MainWindow::on_checkBoxDrawSmoke_toggled(bool on)
{
  _pItfc->_drawSmoke = on;
  // Smoke and isolines share this tab, so it stays enabled while either is drawn: switching smoke
  // off with isolines on leaves it usable. The isoline slot applies the same rule from its side.
  _ui.tabSmoke->setEnabled(on || _pItfc->_drawIsolines);
  _pItfc->updateGrids();
  emit updateGL();
}

void MainWindow::on_checkBoxDrawIsolines_toggled(bool on)
{
  _pItfc->_drawIsolines = on;
  _ui.groupBoxIsoline->setEnabled(on);
  _ui.tabSmoke->setEnabled(on || _pItfc->_drawSmoke);
  _pItfc->updateGrids();
  emit updateGL();
}

// Switching on unchecks the three boxes, and those that were checked run their own slots, which
// clear their flags in the interface. Switching off only enables the boxes again; the layers that
// were on before are not brought back.
void MainWindow::on_checkBoxDrawHeightPlot_toggled(bool on)
{
  // The height plot is drawn instead of glyphs, smoke and isolines.
  QCheckBox* const replaced[] = {_ui.checkBoxDrawGlyphs, _ui.checkBoxDrawSmoke, _ui.checkBoxDrawIsolines};
  if (on)
    for (QCheckBox* box : replaced)
      box->setChecked(false);
  for (QCheckBox* box : replaced)
    box->setEnabled(!on);
  _pItfc->_drawHeightPlot = on;
  _ui.tabHeightPlot->setEnabled(on);
  _pItfc->updateGrids();
  emit updateGL();
}

void MainWindow::on_checkBoxGlyphClamping_toggled(bool on)
{
  _pItfc->_glyphVisualization._clamping = on;
  emit updateGL();
}

void MainWindow::on_doubleSpinBoxGlyphScaling_valueChanged(double value)
{
  // The box reaches the largest double; an int cast beyond the int range
  // would be undefined.
  const double inRange = std::min(std::max(value, static_cast<double>(INT_MIN)), static_cast<double>(INT_MAX));
  // The cast drops the fraction, so 2.7 becomes 2, and 3e10 has already been limited to
  // 2147483647.
  _pItfc->_glyphVisualization._scaling = static_cast<int>(inRange);
  emit updateGL();
}

void MainWindow::on_comboBoxSmokeDataset_currentIndexChanged(int index)
{
  replaceLayerDataset(index, "setScalarSmokeDataset", &MainInterface::setScalarSmokeDataset, SOURCE_SMOKE);
}

void MainWindow::on_comboBoxGlyphScalarDataset_currentIndexChanged(int index)
{
  replaceLayerDataset(index, "ScalarGlyphDataset", &MainInterface::setScalarGlyphDataset, SOURCE_GLYPHS);
}

void MainWindow::on_comboBoxGlyphScalarDatasetForVectorGlyphGrid_currentIndexChanged(int index)
{
  replaceLayerDataset(index, "ScalarGlyphDatasetForVectorGlyphGrid",
                      &MainInterface::setScalarGlyphDatasetForVectorGlyphGrid, SOURCE_GLYPHS);
}

// Common path of the smoke box and the two glyph boxes: make a dataset, hand it over through the
// given setter, update the grids, adjust the range if needed and redraw. The grids are updated and
// the view is redrawn even when the index gives no dataset.
void MainWindow::replaceLayerDataset(int index, const char* caller, void (MainInterface::*set)(ScalarDataset*),
                                     int source)
{
  // An index that names no dataset keeps the present one.
  if (ScalarDataset* d = getNewScalarDataset(index, caller))
    (_pItfc->*set)(d);
  // Evaluated first, so that the boxes and the labels show the range the
  // layer is drawn with, also while the run is paused.
  _pItfc->updateGrids();
  // The range boxes describe a single layer, the one chosen as colour-map source. With glyphs
  // chosen there, a new smoke dataset leaves them alone, and so does any mapping method other than
  // scaling.
  if (_ui.comboBoxMappingMethod->currentIndex() == MAPPING_SCALING &&
      _ui.comboBoxColorMapSource->currentIndex() == source)
    rescaleRequest();
  emit updateGL();
}

// Runs when another glyph type is selected. A texture first asks for its file, and a name that
// matches none of the four types changes nothing.
void MainWindow::setGlyph(const QString& name)
{
  QString file;
  if (name == _GLYPH_TEXTURE)
  {
    file = QFileDialog::getOpenFileName(this, "Open Texture File", QString(), QString());
    if (file.isEmpty())
    {
      // Back to the first type, whose own slot installs a hedgehog.
      _ui.comboBoxGlyphType->setCurrentIndex(0);
      return;
    }
  }
  else if (name != _GLYPH_HEDGEHOG && name != _GLYPH_CONE && name != _GLYPH_ARROW)
    return;
  // Kept as a function object because the same steps run either directly or inside the view's
  // context. By this point file is empty exactly when the type is not a texture, since a cancelled
  // dialog has already returned.
  const auto install = [&]
  {
    Glyph* glyph;
    if (name == _GLYPH_HEDGEHOG)
      glyph = new GlyphHedgehog();
    else if (name == _GLYPH_CONE)
      glyph = new GlyphCone();
    else if (name == _GLYPH_ARROW)
      glyph = new GlyphArrow();
    else
      glyph = new GlyphTexture(file);
    _pItfc->_glyphVisualization.setGlyph(glyph);
  };
  // A texture glyph makes its texture, and one replaced releases its own,
  // in the context the view draws them in; the other glyphs need none.
  if (file.isEmpty() && !dynamic_cast<const GlyphTexture*>(_pItfc->_glyphVisualization._glyph))
    install();
  else
    _pGLWindow->inViewContext(install);
  emit updateGL();
}

// Writes both limits whichever box changed. During rescaleHeightRequest it may therefore run once
// with the new minimum and the old maximum before the second box follows.
void MainWindow::updateHeightMinMax()
{
  _pItfc->_heightNormalizer._min = static_cast<float>(_ui.doubleSpinBoxHeightMin->value());
  _pItfc->_heightNormalizer._max = static_cast<float>(_ui.doubleSpinBoxHeightMax->value());
  emit updateGL();
}

// Takes the range of the height grid into the two boxes; a box whose value changes passes it to
// the normaliser through updateHeightMinMax. The normaliser thus gets the value as rounded by the
// box: at three decimals 0.1236 arrives as 0.124.
void MainWindow::rescaleHeightRequest()
{
  const float min = _pItfc->_scalarHeightGrid._min;
  const float max = _pItfc->_scalarHeightGrid._max;
  _ui.doubleSpinBoxHeightMin->setValue(min);
  _ui.doubleSpinBoxHeightMax->setValue(max);
  emit updateGL();
}

// Slot for all height controls except the range boxes and the rescale button. It applies every
// setting whichever control changed, so moving the transparency slider also creates both datasets
// anew.
void MainWindow::updateHeightPlotSettings()
{
  if (ScalarDataset* d = getNewScalarDataset(_ui.comboBoxHeightDataset->currentIndex(), "ScalarHeightDataset"))
    _pItfc->setScalarHeightDataset(d);
  if (ScalarDataset* d =
          getNewScalarDataset(_ui.comboBoxHeightColorDataset->currentIndex(), "ScalarHeightColorDataset"))
    _pItfc->setScalarHeightColorDataset(d);

  ScalarNormalizer& height = _pItfc->_heightNormalizer;
  const int method = _ui.comboBoxHeightMappingMethod->currentIndex();
  // Position 0 is clamping, where the user sets the range, and position 1 is scaling, where it is
  // taken from the grid. Any other index, such as -1 for no selection, leaves the boxes and the
  // normaliser as they are.
  if (method == 0 || method == MAPPING_SCALING)
  {
    const bool clamping = method == 0;
    for (QWidget* w :
         {static_cast<QWidget*>(_ui.doubleSpinBoxHeightMax), static_cast<QWidget*>(_ui.doubleSpinBoxHeightMin),
          static_cast<QWidget*>(_ui.pushButtonHeightRescale)})
      w->setEnabled(clamping);
    // setDecimals rounds the present value again: 0.0004 shown with seven places becomes 0.000
    // with three. The boxes must therefore be set up before clamping reads them or rescaling fills
    // them.
    _ui.doubleSpinBoxHeightMin->setDecimals(clamping ? 3 : 7);
    _ui.doubleSpinBoxHeightMax->setDecimals(clamping ? 3 : 7);
    height._fixed = clamping;
    if (clamping)
    {
      height._min = static_cast<float>(_ui.doubleSpinBoxHeightMin->value());
      height._max = static_cast<float>(_ui.doubleSpinBoxHeightMax->value());
    }
    else
      rescaleHeightRequest();
  }

  HeightPlotVisualization& plot = _pItfc->_heightPlotVisualization;
  plot._heightScale = static_cast<float>(_ui.doubleSpinBoxHeightMaxHeight->value());
  plot._showGrid = _ui.checkBoxHeightDrawGrid->isChecked();
  plot._gridZ = static_cast<float>(_ui.doubleSpinBoxHeightMax_2->value());
  // Slider positions are twentieths, so position 10 gives an alpha of 0.5.
  plot._gridAlpha = static_cast<float>(_ui.horizontalSliderHeightAlpha->value()) / SLIDER_STEPS;
  _pItfc->updateGrids();
  emit updateGL();
}

// The sliders hold normalised levels, and the labels show the concentrations they stand for under
// the current isoline normaliser: position 5 is level 0.25 of its range. It only reads the
// normaliser, so it must be called again when that range changes.
void MainWindow::showIsolineRange()
{
  const ScalarNormalizer& iso = _pItfc->_isolinesNormalizer;
  const float a = static_cast<float>(_ui.horizontalSliderIsolinesMin->value()) / SLIDER_STEPS;
  const float b = static_cast<float>(_ui.horizontalSliderIsolinesMax->value()) / SLIDER_STEPS;
  _ui.labelIsolinesMin->setText(QString::number(iso.denormalize(a), 'f', 4));
  _ui.labelIsolinesMax->setText(QString::number(iso.denormalize(b), 'f', 4));
}

void MainWindow::updateIsolinesSettings()
{
  const float a = static_cast<float>(_ui.horizontalSliderIsolinesMin->value()) / SLIDER_STEPS;
  const float b = static_cast<float>(_ui.horizontalSliderIsolinesMax->value()) / SLIDER_STEPS;
  const int n = _ui.spinBoxNumberOfIsolines->value();
  showIsolineRange();
  IsolinesVisualization& isolines = _pItfc->_isolinesVisualization;
  isolines._lineWidth = static_cast<float>(_ui.doubleSpinBoxIsolinesLineWidth->value());
  // A single line is handled apart because the step divides by n - 1, which would be zero.
  if (n != 1)
  {
    _ui.horizontalSliderIsolinesMax->setEnabled(true);
    const float step = (b - a) / static_cast<float>(n - 1);
    // A count of zero leaves an empty list: the loop below does not run, and max keeps a negative
    // count from turning into a huge size.
    isolines._isoValues.resize(static_cast<size_t>(std::max(n, 0)));
    for (int k = 0; k < n; ++k)
      isolines._isoValues[static_cast<size_t>(k)] = a + static_cast<float>(k) * step;
  }
  else
  {
    _ui.horizontalSliderIsolinesMax->setEnabled(false);
    // One line needs one level, so the maximum follows the minimum. If that moves the slider, this
    // slot runs again from within and refreshes the maximum label; the sliders then agree, so the
    // inner setValue emits nothing and the nesting ends there.
    _ui.horizontalSliderIsolinesMax->setValue(_ui.horizontalSliderIsolinesMin->value());
    isolines._isoValues.assign(1, a);
  }
  emit updateGL();
}

// Slot for the border's box, dataset and threshold slider alike, so each change applies all three.
// The threshold reaches the simulation copies even when the border is not drawn.
void MainWindow::updateGranulomaSettings()
{
  _pItfc->_drawGranulomaBorder = _ui.checkBoxDrawGranulomaBorder->isChecked();
  if (ScalarDataset* d = getNewScalarDataset(_ui.comboBoxGranulomaDataset->currentIndex(), "ScalarGranulomaDataset"))
    _pItfc->setScalarGranulomaDataset(d);
  const float threshold = static_cast<float>(_ui.horizontalSliderGranulomaBorderThreshold->value()) / SLIDER_STEPS;
  // The border threshold is also the TNF level of the model's area statistic.
  Simulation& sim = _pItfc->getSimulation();
  // Setting both copies in one locked step keeps the area statistic of the display copy on the
  // same threshold as the model's.
  _runControl.underBothLocks(
      [&sim, threshold]
      {
    sim.getModelSimulation().setAreaThresholdTNF(threshold);
    sim.getDisplaySimulation().setAreaThresholdTNF(threshold);
  });
  // The border is a single contour, so the list is replaced by exactly one value, the normalised
  // threshold just given to the simulation: slider position 10 gives 0.5 in both places.
  _pItfc->_granulomaVisualization._isoValues.assign(1, threshold);
  emit updateGL();
}

// Goes through the spin box, so the value is kept within the box's range and whatever is connected
// to the box follows, just as when the user changes the slice.
void MainWindow::setSlice(int slice)
{
  _ui.spinBoxSlice->setValue(slice);
}

// The flags for time, outcomes and length scale belong to the view and not to the interface, so
// these three slots write them there and ask the view itself to update instead of emitting
// updateGL.
void MainWindow::on_checkBoxDrawTime_toggled(bool on)
{
  _pGLWindow->_printTime = on;
  _pGLWindow->updateWindow();
}

void MainWindow::on_checkBoxDrawOutcomes_toggled(bool on)
{
  _pGLWindow->_printOutcome = on;
  _pGLWindow->updateWindow();
}

void MainWindow::on_checkBoxDrawLengthScale_toggled(bool on)
{
  _pGLWindow->_printLengthScale = on;
  _pGLWindow->updateWindow();
}
