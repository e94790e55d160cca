/*
 * Turns the state of one agent, or of one grid compartment, into three-column rows of a Qt tree
 * widget: name, value, description. For an agent, the visitor opens a section in the tree, then
 * agentSection picks the rows by agent kind and sends them back through the typed visit overloads,
 * which append to that open section. Rows run from the most specific to the most general, ending
 * with those common to agents. visitGrid instead hangs its rows directly under the visitor's
 * parent item. The section is shared state, so it must be open before a field is visited.
 */
#include "vis/agentinfo.h"

#include "model/agent/delivery.h"
#include "model/agent/mac.h"
#include "model/agent/tcell.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "vis/agentinfosections.h"
#include "vis/recruitmentreach.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace
{
// The item has no parent yet, so the caller has to attach it to a tree or another item, which then
// owns it. Both strings are read as Latin-1 and copied, so the pointers need only last for the
// call.
QTreeWidgetItem* row(const char* name, const QVariant& value, const char* description)
{
  auto* item = new QTreeWidgetItem(0);
  item->setText(0, QString::fromLatin1(name));
  // Stored as a variant rather than as text, so the value column keeps the type of the value: a
  // number stays a number.
  item->setData(1, Qt::DisplayRole, value);
  item->setText(2, QString::fromLatin1(description));
  return item;
}

// The value of named grid idx at p, of the layer's own type.
QVariant namedGridValue(const YbGrid& g, YbGrid::GRID_IDX idx, const Pos2D& p)
{
  // clang-format off
  switch (idx)
  {
// The two macros turn the rows of the layer table included below into cases of this switch, so
// they must be defined before that include. The cast gives the variant the type listed for the
// layer, whatever the getter returns.
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, case YbGrid::ENUM: return QVariant::fromValue(static_cast<type>(g.get##Name(p)));)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) YB_ROW_IN(edition, case YbGrid::ENUM: return g.get##Name(p);)
#include "model/grid/ybgridlayers.def"
    // An index without a case gives an invalid variant, so its row still appears, with an empty
    // value.
    default: return QVariant();
  }
  // clang-format on
}

void visitMacRows(const Mac& m, AgentInfoVisitor& v)
{
  // The group may be null: the type is then shown as -1 and both counts as 0.
  const MtbGroup* group = m.getIntMtb();
  v.visit("groupType", group ? static_cast<int>(group->getGroupType()) : -1, "");
  v.visit("liveCount", group ? group->getCount(MtbStateDef::MTB_ACTIVE) : 0.0, "");
  v.visit("deadCount", group ? group->getCount(MtbStateDef::MTB_DEAD) : 0.0, "");
  // The cast picks the std::uint64_t overload; a bare size type could be ambiguous between the
  // overloads on some platforms.
  v.visit("deliveryCount", static_cast<std::uint64_t>(m.getIntDelivery().size()), "");
  v.visit("O2", m.getNutrients()._O2, "");
  v.visit("glucose", m.getNutrients()._glucose, "");
  v.visit("tag", m.getNutrients()._tag, "");
  v.visit("NFkB", m.getNFkB(), "");
  v.visit("nfkbCounter", m.getNfkbCounter(), "");
  v.visit("stat1", m.getStat1(), "");
  v.visit("stat3", m.getStat3(), "");
  v.visit("stat3Counter", m.getStat3Counter(), "");
  v.visit("stat1Counter", m.getStat1Counter(), "");
  v.visit("activationTime", m.getActivationTime(), "");
  v.visit("stat1Time", m.getStat1Time(), "");
  v.visit("nfkbTime", m.getNfkbTime(), "");
  v.visit("stat3Time", m.getStat3Time(), "");
  v.visit("stat1Genes", m.getStat1Genes(), "");
  v.visit("stat3Genes", m.getStat3Genes(), "");
  v.visit("nfkbGenes", m.getNfkbGenes(), "");
  v.visit("M1M2ScalingFactorPro", m.getM1m2ScalingFactorPro(), "");
  v.visit("M1M2ScalingFactorAnti", m.getM1m2ScalingFactorAnti(), "");
  v.visit("exposedToMtb", m.getExposedToMtb(), "");
  v.visit("intMtbTime", m.getIntMtbTime(), "");
  v.visit("reducedTGFBSecretionEndTimestep", m.getReducedTGFBSecretionEndTimestep(), "");
  visitAgentRows(m, v);
}

// Called after the rows of the concrete T cell kind; it adds those shared by T cells and then
// passes on to the agent rows. A Tgam thus lists transitionTime first, proliferationTime later and
// id after that.
void visitTcellRows(const Tcell& t, AgentInfoVisitor& v)
{
  v.visit("proliferationTime", t.getProliferationTime(), "The time step at which this cell will proliferate");
  v.visit("divisionCount", t.getDivisionCount(), "");
  v.visit("cognate", t.getCognate(), "Whether or not this T cell is a cognate T cell.");
  visitAgentRows(t, v);
}

// The header text and the rows of one agent; false for a kind without a
// section.
QString agentSection(const Agent& a, AgentInfoVisitor& v)
{
  switch (a.getAgentType())
  {
    case AgentType::Mac:
    {
      const auto& mac = static_cast<const Mac&>(a);
      const QString state = streamText(static_cast<Mac::State>(mac.getState()));
      // Both kinds of cell are Mac objects, told apart only by the monocyte type. Zero gives a
      // plain Mac section; another value puts the dendritic rows ahead of the same Mac rows and
      // changes the header.
      if (mac.getMonocyteType() == 0)
      {
        visitMacRows(mac, v);
        return QStringLiteral("Mac ") + state;
      }
      visitDendriticCellRows(mac, v);
      visitMacRows(mac, v);
      return QStringLiteral("DCellZere ") + state;
    }
    case AgentType::Tgam:
    {
      const auto& t = static_cast<const Tgam&>(a);
      v.visit("transitionTime", t.getTransitionTime(), "");
      v.visit("AntigenStim", t.getAntigenStim(), "Number of successfull antigen stimulations");
      v.visit("DownRegulated", t.getDownRegulated(), "Number of downregulations");
      v.visit("ICOS", t.getICOS(), "Number of ICOS stimulations");
      v.visit("IFN-gProducer", t.getIFNgProducer(), "Is the Tgam Producing IFN-g");
      v.visit("TNFProducer", t.getTNFProducer(), "Is the Tgam Producing TNF");
      visitTcellRows(t, v);
      return QStringLiteral("Tgam ") + streamText(static_cast<Tgam::State>(t.getState()));
    }
    case AgentType::Tcyt:
    {
      const auto& t = static_cast<const Tcyt&>(a);
      v.visit("TNFProducer", t.getTNFProducer(), "");
      visitTcellRows(t, v);
      return QStringLiteral("Tcyt ") + streamText(static_cast<Tcyt::State>(t.getState()));
    }
    case AgentType::Treg:
    {
      const auto& t = static_cast<const Treg&>(a);
      visitTcellRows(t, v);
      return QStringLiteral("Treg ") + streamText(static_cast<Treg::State>(t.getState()));
    }
    // Adds no rows of its own, so the agent is passed on without a downcast.
    case AgentType::Delivery:
      visitAgentRows(a, v);
      return QStringLiteral("Delivery ") + streamText(static_cast<Delivery::State>(a.getState()));
    default: return editionAgentSection(a, v);
  }
}
}  // namespace

void visitAgentRows(const Agent& a, AgentInfoVisitor& v)
{
  v.visit("id", a.getID(), "Unique agent ID");
  v.visit("birthTime", a.getBirthTime(), "");
  v.visit("deathTime", a.getDeathTime(), "");
  v.visit("pos", a.getPosition(), "");
  v.visit("deactivationTime", a.getDeactivationTime(), "");
  v.visit("trackMolecularDynamics", a.getTrackMolecularDynamics(), "");
  v.visit("exitedZere", a.getExitedZere(), "");
  // The property table calls the visitor back once per entry, so these rows follow the table and
  // are not listed here.
  a.visitProperties(v);
}

QTreeWidgetItem* make_item(const char* name, int value, const char* description)
{
  return row(name, value, description);
}

QTreeWidgetItem* make_item(const char* name, double value, const char* description)
{
  return row(name, value, description);
}

// The caller's name and description are ignored: the row is labelled "pos" and has no description.
QTreeWidgetItem* make_item(const char*, const Pos2D& value, const char*)
{
  return row("pos", streamText(value), "");
}

QTreeWidgetItem* make_item(const char* name, const QString& value, const char* description)
{
  return row(name, value, description);
}

void visitGrid(const YbGrid& grid, GridVisitor& visitor)
{
  const Pos2D& p = visitor.pos;
  for (int i = 0; i < YbGrid::GRID_COUNT; ++i)
  {
    const auto idx = static_cast<YbGrid::GRID_IDX>(i);
    // Held in a local string because row takes a bare pointer, which must stay valid until row has
    // copied the text.
    const std::string name = streamText(idx).toStdString();
    visitor.parent->addChild(row(name.c_str(), namedGridValue(grid, idx, p), ""));
  }
  const MtbGroup* ext = grid.getExtMtb(p);
  const Nutrients& nutrients = grid.getNutrients(p);
  visitor.parent->addChild(row("extMtb live", ext->getCount(MtbStateDef::MTB_ACTIVE), ""));
  visitor.parent->addChild(row("extMtb dead", ext->getCount(MtbStateDef::MTB_DEAD), ""));
  // Worked out on the spot from the nutrients at this position and the visitor's interpolate
  // setting, unlike the counts above.
  visitor.parent->addChild(row("extMtb growthRate", ext->getGrowthRate(nutrients, visitor.interpolate, 4.85e-12), ""));
  visitor.parent->addChild(row("O2", nutrients._O2, ""));
  visitor.parent->addChild(row("glucose", nutrients._glucose, ""));
  visitor.parent->addChild(row("tag", nutrients._tag, ""));
  // One row per drug, labelled with the drug's name; an empty list adds none.
  for (const AntibioticSimulationGrid* drug : grid.getAntibioticSimulationGridList())
    visitor.parent->addChild(row(drug->getName().c_str(), drug->getCurrentGrid()->getFreeConcentration(p), ""));
}

// Lists the kinds in a fixed order. With only mac and treg set the result is "Mac, Treg"; with
// none set it is "(none)".
QString sourceReachText(const YbGrid& grid, const Pos2D& p)
{
  const RecruitmentReach reach = recruitmentReach(grid, p);
  QStringList kinds;
  if (reach.mac)
    kinds << QStringLiteral("Mac");
  if (reach.tgam)
    kinds << QStringLiteral("Tgam");
  if (reach.tcyt)
    kinds << QStringLiteral("Tcyt");
  if (reach.treg)
    kinds << QStringLiteral("Treg");
  return kinds.isEmpty() ? QStringLiteral("(none)") : kinds.join(QStringLiteral(", "));
}

void AgentInfoVisitor::visit(const Agent* agent)
{
  // A null agent leaves the tree and the current section untouched.
  if (!agent)
    return;
  // Must come before agentSection, whose field visits add their rows to this item. Adding it to
  // the tree hands over ownership, and setExpanded below works only on an item already in a tree.
  section = new QTreeWidgetItem(0);
  tree->addTopLevelItem(section);
  const QString header = agentSection(*agent, *this);
  section->setText(0, header);
  section->setData(1, Qt::DisplayRole, QVariant::fromValue<qulonglong>(agent->getID()));
  section->setExpanded(true);
  section->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  // The sign is tested first because a negative trackedId means no agent is tracked: cast to
  // unsigned, -1 would become 18446744073709551615 and be compared as a real ID.
  const bool tracked = trackedId >= 0 && static_cast<std::uint64_t>(trackedId) == agent->getID();
  section->setCheckState(0, tracked ? Qt::Checked : Qt::Unchecked);
}

void AgentInfoVisitor::visit(const char* name, int value, const char* description)
{
  section->addChild(row(name, value, description));
}

void AgentInfoVisitor::visit(const char* name, double value, const char* description)
{
  section->addChild(row(name, value, description));
}

// Without this overload a bool would be promoted to int and shown as 1 or 0 instead of true or
// false.
void AgentInfoVisitor::visit(const char* name, bool value, const char* description)
{
  section->addChild(row(name, value, description));
}

void AgentInfoVisitor::visit(const char* name, std::uint64_t value, const char* description)
{
  // std::uint64_t is unsigned long on some platforms, a type QVariant has no constructor for, so
  // the conversion to qulonglong is spelled out.
  section->addChild(row(name, QVariant::fromValue<qulonglong>(value), description));
}

void AgentInfoVisitor::visit(const char* name, const Pos2D& value, const char* description)
{
  section->addChild(row(name, streamText(value), description));
}
