#include "model/params/params.h"

// The legacy edition recruits every T-cell kind at the Tgam thresholds,
// whatever the file gave for the other two.
void Params::computeOwnParams()
{
  Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine = Recruit_Prob_Tcell_Tgam_thresholdRecChemokine;
  Recruit_Prob_Tcell_Treg_thresholdRecChemokine = Recruit_Prob_Tcell_Tgam_thresholdRecChemokine;
  Recruit_Prob_Tcell_Tcyt_thresholdRecTNF = Recruit_Prob_Tcell_Tgam_thresholdRecTNF;
  Recruit_Prob_Tcell_Treg_thresholdRecTNF = Recruit_Prob_Tcell_Tgam_thresholdRecTNF;
}
