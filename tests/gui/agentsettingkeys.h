/*
 * Lists which widget of the agent panel each stored setting is taken from, so that tests can walk
 * the panel's controls without naming them one by one. The list is built afresh on each call and
 * returned by value, with one extra entry put in for the legacy edition. Tests look the widgets up
 * by object name and find out their kind at run time, so the table holds no type. Colour keys are
 * not in it, since no control holds their value.
 */
#ifndef YB_TESTS_GUI_AGENTSETTINGKEYS_H
#define YB_TESTS_GUI_AGENTSETTINGKEYS_H

#include "model/core/edition.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A control key of the agent panel's settings group and the object name of
// the control it is written from.
struct AgentSettingKey
{
  // Both members point at string literals, so copies of an entry stay valid after the vector is
  // gone.
  const char* key;
  const char* control;
};

// The edition's control keys in the order a save writes them: 46 in the
// simulator, 47 in the legacy edition (its agents' transparency follows
// the glyph form).
inline std::vector<AgentSettingKey> agentSettingKeys()
{
  std::vector<AgentSettingKey> keys = {
      {"AMDO_NORMAL", "radioButtonNormal"},
      {"AMDO_INT_EXT_DELIVERY", "radioButtonIntExtDelivery"},
      {"AMDO_INT_EXT_MTB", "radioButtonIntExtMtb"},
      {"MrENBL", "checkBoxDrawAgentMr"},
      {"MrSTAT1", "checkBoxMrStat1"},
      {"MrNFkB", "checkBoxMrNFkB"},
      {"MrDEACT", "checkBoxMrDeact"},
      {"MrOTHER", "checkBoxMrOther"},
      {"MaENBL", "checkBoxDrawAgentMa"},
      {"MaSTAT1", "checkBoxMaStat1"},
      {"MaNFkB", "checkBoxMaNFkB"},
      {"MaDEACT", "checkBoxMaDeact"},
      {"MaOTHER", "checkBoxMaOther"},
      {"MiENBL", "checkBoxDrawAgentMi"},
      {"MiSTAT1", "checkBoxMiStat1"},
      {"MiNFkB", "checkBoxMiNFkB"},
      {"MiDEACT", "checkBoxMiDeact"},
      {"MiOTHER", "checkBoxMiOther"},
      {"MciENBL", "checkBoxDrawAgentMci"},
      {"MciSTAT1", "checkBoxMciStat1"},
      {"MciNFkB", "checkBoxMciNFkB"},
      {"MciDEACT", "checkBoxMciDeact"},
      {"MciOTHER", "checkBoxMciOther"},
      {"TgamENBL", "checkBoxDrawAgentTgam"},
      {"TcytENBL", "checkBoxDrawAgentTcyt"},
      {"TregENBL", "checkBoxDrawAgentTreg"},
      {"extmtb", "checkBoxDrawAgentExtMtb"},
      {"delivery", "checkBoxDrawAgentDelivery"},
      {"SquareAgents", "checkboxSquareAgents"},
      {"M1M2VisMethod", "comboBoxM1M2"},
      {"M1M2Thres", "doubleSpinBoxM1M2Threshold"},
      {"DrawM0Vis", "checkBoxDrawM0"},
      {"DrawM0State", "checkBoxM0"},
      {"DrawM1State", "checkBoxM1"},
      {"DrawM2State", "checkBoxM2"},
      {"DrawM1M2State", "checkBoxM1M2"},
      {"caseation", "checkBoxDrawAgentCaseation"},
      {"AgentsCasThreshold", "horizontalSliderAgentsCasThreshold"},
      {"grid", "checkBoxAgentDrawGrid"},
      {"gridHeight", "doubleSpinBoxAgentsGridHeight"},
      {"alpha", "horizontalSliderAgentsGridAlpha"},
      {"sources", "checkBoxDrawAgentSources"},
      {"MacSrcs", "checkBoxDrawAgentSourcesMac"},
      {"TgamSrcs", "checkBoxDrawAgentSourcesTgam"},
      {"TcytSrcs", "checkBoxDrawAgentSourcesTcyt"},
      {"TregSrcs", "checkBoxDrawAgentSourcesTreg"},
  };
  if constexpr (LEGACY_EDITION)
  {
    // strcmp compares the characters; == on two const char* would compare addresses.
    const auto square = std::find_if(keys.begin(), keys.end(),
                                     [](const AgentSettingKey& k) { return std::strcmp(k.key, "SquareAgents") == 0; });
    // Inserting at square + 1 needs the search to succeed, so "SquareAgents" must stay in the list
    // above. The iterator is not used again, because the insertion may invalidate it.
    keys.insert(square + 1, {"Agentsalpha", "horizontalSliderAgentsAlpha"});
  }
  return keys;
}

#endif
