#ifndef YB_VIS_AGENTINFOSECTIONS_H
#define YB_VIS_AGENTINFOSECTIONS_H

#include "vis/agentinfo.h"

#include <QString>

#include <sstream>

class Mac;

// The parts of the "Agent Information" sections that one edition alone
// shows, each defined in that edition's wing, and the helpers they share
// with the sections of both.

// The value as its stream output.
template <class T>
QString streamText(const T& value)
{
  std::ostringstream out;
  out << value;
  return QString::fromStdString(out.str());
}

// The rows every agent has: id, times, position, flags, then its properties.
void visitAgentRows(const Agent& a, AgentInfoVisitor& v);

// The dendritic cell's own rows, before its macrophage rows; none where the
// edition has no dendritic cell.
void visitDendriticCellRows(const Mac& mac, AgentInfoVisitor& v);

// The header text and rows of an agent of a kind only this edition has
// (the simulator's fibroblast); an empty text, and no row, for another.
QString editionAgentSection(const Agent& a, AgentInfoVisitor& v);

#endif
