#!/usr/bin/env python3
"""Writes docs/csv-columns.md, the glossary of the statistics CSV's columns,
from the headers the two programs write and the statistics table.

  python3 scripts/csv-glossary.py SIMULATOR SIMULATOR_LEGACY > docs/csv-columns.md
  python3 scripts/csv-glossary.py --check docs/csv-columns.md SIMULATOR SIMULATOR_LEGACY

Each program runs two steps on a 20 x 20 grid, once by default and once with
INH and RIF (the simulator once more with --tgfbr-dynamics 2, which adds the
fibroblasts' columns), and its headers are the columns to explain. Each column takes
the first row of GLOSSARY below whose pattern matches its whole name; a
row names the statistic of model/stats/stats.def the column shows (or none,
for a value the writer computes), whose table row says whether it counts
one step or the whole run, and whose description stands where the row has
no text of its own. The script fails, naming it, on a column no row
explains, on a row that explains no column and on a statistic the table
lacks, so a new column cannot go unexplained and the glossary names exactly
the columns the programs write. --check compares the file with what it would
write and fails when they differ.
"""

import argparse
import difflib
import os
import re
import subprocess
import sys
import tempfile

from deftable import edition_value, in_edition, rows as table_rows, unquoted

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STATS = os.path.join(TOP, "model", "stats", "stats.def")
DRUGS = ["INH", "RIF"]

MAC = r"(Mr|Mi|Mci|Ma|M0|M1|M2|M1M2)"
TGAM = r"( a| dr| ad| reg| ex| d)"
TCYT = r"( a| reg| ex| d)"
TREG = r"( a| d)"
TCELL = r"(Tgam|Tcyt|Treg)"
C = "cells"
B = "bacteria"
M = "molecules"
K = "compartments"
D = "<drug>"

# (heading, [(pattern, statistic, unit, what)]): the blocks of the file in
# order. A pattern is a regular expression on the whole column name; "<drug>"
# in it stands for each drug's name. The state suffixes: macrophages Mr
# resting, Mi infected, Mci chronically infected, Ma activated, M0/M1/M2/M1M2
# by phenotype, Md dead; T cells a active, dr down-regulated, ad doubly
# down-regulated, reg regulated, ex exhausted, d dead.
GLOSSARY = [
    ("Time and cells", [
        (r"time", None, "time steps", "the step of the row (10 minutes each, 144 a day)"),
        (r"Mac", "NrOfMacs", C, "macrophages on the grid, all states"),
        (MAC + r"|Md", "NrOfMacs", C, "macrophages in each state"),
        (r"DCells", "NrOfDCells", C, "dendritic cells on the grid, all states"),
        (r"DCell" + MAC + r"|DCellMd", "NrOfDCells", C, "dendritic cells in each state (the macrophages' states)"),
        (r"Tgam", "NrOfTgams", C, "IFN-γ producing T cells (Tgam), all states"),
        (r"Tgam" + TGAM, "NrOfTgams", C, "Tgam cells in each state"),
        (r"TgamIFN", "IFNProducingTgam", C, "Tgam cells secreting IFN-γ"),
        (r"TgamTNF", "TNFProducingTgam", C, "Tgam cells secreting TNF"),
        (r"Tcyt", "NrOfTcyts", C, "cytotoxic T cells (Tcyt), all states"),
        (r"Tcyt" + TCYT, "NrOfTcyts", C, "Tcyt cells in each state"),
        (r"TcytTNF", "TNFProducingTcyt", C, "Tcyt cells secreting TNF"),
        (r"Treg", "NrOfTregs", C, "regulatory T cells (Treg), all states"),
        (r"Treg" + TREG, "NrOfTregs", C, "Treg cells in each state"),
        (r"TgamCognate(" + TGAM + ")?", "NrOfTgamsCognate", C, "cognate Tgam cells (specific to the bacteria): all, then by state"),
        (r"TcytCognate(" + TCYT + ")?", "NrOfTcytsCognate", C, "cognate Tcyt cells: all, then by state"),
        (r"TregCognate(" + TREG + ")?", "NrOfTregsCognate", C, "cognate Treg cells: all, then by state"),
        (r"TgamCognateStimulated(" + TGAM + ")?", "NrOfTgamsCognateStimulated", C,
         "cognate Tgam cells that have met an antigen-presenting macrophage: all, then by state"),
        (r"TcytCognateStimulated(" + TCYT + ")?", "NrOfTcytsCognateStimulated", C, "stimulated cognate Tcyt cells: all, then by state"),
        (r"TregCognateStimulated(" + TREG + ")?", "NrOfTregsCognateStimulated", C, "stimulated cognate Treg cells: all, then by state"),
        (r"TgamNonCognate(" + TGAM + ")?", "NrOfTgamsNonCognate", C, "non-cognate Tgam cells: all, then by state"),
        (r"TcytNonCognate(" + TCYT + ")?", "NrOfTcytsNonCognate", C, "non-cognate Tcyt cells: all, then by state"),
        (r"TregNonCognate(" + TREG + ")?", "NrOfTregsNonCognate", C, "non-cognate Treg cells: all, then by state"),
        (r"TgamNonCognateStimulated(" + TGAM + ")?", "NrOfTgamsNonCognateStimulated", C, "stimulated non-cognate Tgam cells: all, then by state"),
        (r"TcytNonCognateStimulated(" + TCYT + ")?", "NrOfTcytsNonCognateStimulated", C, "stimulated non-cognate Tcyt cells: all, then by state"),
        (r"TregNonCognateStimulated(" + TREG + ")?", "NrOfTregsNonCognateStimulated", C, "stimulated non-cognate Treg cells: all, then by state"),
        (r"Fibro( a| m| d)?", "NrOfFibroblasts", C,
         "fibroblasts: all, then active, myofibroblasts and dead (only with `--tgfbr-dynamics 2`)"),
    ]),
    ("Bacteria, oxygen and nutrients", [
        (r"Int\.Mtb\.", "TotIntMtb", B, "bacteria inside macrophages"),
        (r"Ext\.Mtb\.", "TotExtMtb", B, "bacteria outside cells, replicating and not"),
        (r"repExtMtb", None, B, "replicating extracellular bacteria (`Ext.Mtb.` − `NonReplExt.Mtb.`)"),
        (r"NonReplExt\.Mtb\.", "TotNonRepExtMtb", B, "non-replicating extracellular bacteria (in caseum)"),
        (r"TotMtb\.", None, B, "all bacteria (`Int.Mtb.` + `Ext.Mtb.`)"),
        (r"RadialMtbSF", "RadialMtbSF", None, "scaling factor of the bacteria, radial"),
        (r"CompressMtbSF", "CompressedMtbSF", None, "scaling factor of the bacteria, compressed"),
        (r"MtbCEQ", "FixedMtbCEQ", B, None),
        (r"Int Reserve", "TotIntRes", None, "reserve of the bacteria inside macrophages, summed (metabolic model)"),
        (r"Ext Reserve", "TotExtRes", None, "reserve of the extracellular bacteria, summed (metabolic model)"),
        (r"Drug Kill", "TotDrugKill", B, None),
        (r"Apop Kill", "TotApopKill", B, None),
        (r"Cyto Kill", "TotCytoKill", B, None),
        (r"FasFas Kill", "TotFasKill", B, None),
        (r"Mac Kill", "TotActMacKill", B, None),
        (r"Starve Kill", "TotStarveKill", B, None),
        (r"Uptake Kill Rest", "TotUptakeKillRest", B, None),
        (r"Uptake Kill Act", "TotUptakeKillAct", B, None),
        (r"Caseated Kill", "TotCaseatKill", B, None),
        (r"O2_(min|max|mean|median)_WholeGrid", None, None,
         "oxygen over the whole grid: smallest, largest, mean (and median) of the compartments; 0 without samples"),
        (r"O2_(min|max|mean|median)_NormalTissue", None, None, "the same outside the granuloma"),
        (r"O2_(min|max|mean|median)_Granuloma", None, None, "the same inside the granuloma"),
        (r"Total Glucose", "TotGlc", "fmol", None),
        (r"Total TAG", "TotTag", "fmol", "triacylglycerol of the bacteria, summed (metabolic model)"),
        (r"ExtDelivery|IntDelivery", "NrOfDelivery", "particles", "drug-delivery particles outside and inside macrophages"),
        (MAC + r"IntDelivery", "MacIntDelivery", C, "macrophages holding a delivery particle, by state"),
    ]),
    ("Each drug (one group per drug of `--antibiotics-to-include`, in its order)", [
        (D + r"_Blood", None, "mg/L", "concentration in the blood plasma (the molar concentration times the drug's `MW`)"),
        (D + r"_(NormalTissue|Granuloma|Caseum|WholeGrid)", None, "mg/L",
         "mean total concentration of the compartments outside the granuloma, in it, in caseum, and over the whole grid (0 where there is none)"),
        (D + r"_Zere", None, None, "concentration in the lymph-node compartment (its amount over its volume of distribution)"),
        (D + r"_Periph", None, None, "concentration in the peripheral compartment of the pharmacokinetic model"),
        (D + r"_IntMac", None, None, "concentration inside macrophages"),
        (D + r"_AUC_(Blood|NormalTissue|Granuloma|Caseum|WholeGrid|Zere|Periph)", None, None,
         "area under the concentration curve of each of those places over the last `Drugs.drugConcentrationStatInterval` steps"),
        (D + r"_Cmax_(Blood|NormalTissue|Granuloma|Caseum|WholeGrid)", None, "mg/L", "the largest concentration over the same steps"),
        (D + r"_(min|max)", None, "mg/L", "smallest and largest total concentration of a compartment that is not caseated"),
        (D + r"_Comp>MIC", None, "fraction", "compartments whose free concentration is at least the MIC, over all compartments"),
        (D + r"_ExtMtb>MIC", None, "fraction", "extracellular bacteria in those compartments, over all extracellular bacteria"),
        (D + r"_Macs>MIC", None, "fraction", "macrophages whose inner concentration is above the MIC, over all macrophages"),
        (D + r"_IntMtb>MIC", None, "fraction", "bacteria in those macrophages, over all intracellular bacteria"),
        (D + r"_Avg(InfInt|ExtMtb|NonMtb)", None, "mg/L",
         "mean concentration that infected macrophages, replicating and non-replicating extracellular bacteria meet"),
        (D + r"_AtRisk(IntMtb|ExtMtb|Nonrep|Macs|Comps)", None, None,
         "bacteria inside, outside and non-replicating, macrophages and compartments whose exposure over the MIC lies in the band that risks resistance"),
        (D + r"_(Resistant|Mdr|compensatedResistant|mdrCompensatedResistant|mdrDoubleCompensatedResistant)"
         r"Tot(ExtMtb|NonRepExtMtb|IntMtb|Mtb)", None, B,
         "bacteria resistant to this drug, to every drug (MDR), and those with compensatory mutations, "
         "this step: extracellular, of those non-replicating, intracellular, all (bacteria as agents)"),
        (D + r"_Cum(Resistant|Mdr|CompensatedResistant|MdrCompensatedResistant|MdrDoubleCompensatedResistant)"
         r"Tot(ExtMtb|NonRepExtMtb|IntMtb|Mtb)", None, B, "the same counted over the whole run"),
        (D + r"_(effluxInduced|doubleEffluxInduced)(ExtMtb|NonRepExtMtb|IntMtb|TotMtb)", None, B,
         "bacteria with efflux pumps on for this drug, and for every drug, this step"),
    ]),
    ("Molecules", [
        (r"TNF", "TotTNF", M, "TNF summed over the grid"),
        (r"IL10", "TotIL10", M, "IL-10 summed over the grid"),
        (r"CCL2", "TotCCL2", M, "CCL2 summed over the grid"),
        (r"CCL5", "TotCCL5", M, "CCL5 summed over the grid"),
        (r"CXCL9", "TotCXCL9", M, "CXCL9 summed over the grid"),
        (r"TGFBActive|TGFBInactive", "TotTGFBActive", M, "active and latent TGF-β summed over the grid"),
        (r"Collagen", "collagen", None, None),
        (r"AreaTNF", "AreaTNF", K, "compartments whose TNF is above the TNF area threshold"),
    ]),
    ("Granuloma size", [
        (r"AreaCellDensityLesion(CompartmentCount|Diameter|ScalingTo3DFactor)", None, "compartments, mm, none",
         "the granuloma by cell density: its compartments, the diameter of a disc of that many compartments (20 µm "
         "each), and the larger of 1 and 4/3 of that disc's radius in compartments, to scale counts to a 3-D lesion; "
         "`AreaCellDensityLesionDiameter` is the README's \"Granuloma diameter\""),
        (r"MtbLesion(CompartmentCount|Diameter|ScalingTo3DFactor)", None, "compartments, mm, none",
         "the same for the lesion by bacteria"),
        (r"TcellLesion(CompartmentCount|Diameter|ScalingTo3DFactor)", None, "compartments, mm, none",
         "the same for the lesion by T cells"),
        (r"AreaCellDensity", "AreaCellDensity", K, "compartments of the granuloma by cell density"),
        (r"LesionSize", "LesionSize", K, "the lesion's size"),
    ]),
    ("Lymph node and blood (the recruitment equations, `--recr 1`)", [
        (r"APC", "APC", "cells", "antigen-presenting cells reaching the lymph node"),
        (r"(Ln|Bl)(N|P|E|CM|EM)(4|8)(C|NC)", None, "cells",
         "T cells in the lymph node (Ln) and blood (Bl): naive, precursor, effector, central and effector memory; CD4 (4) and CD8 (8); cognate (C) and non-cognate (NC)"),
    ]),
    ("Recruitment, killing and the rest", [
        (TCELL + r"Recruited", "NrRecruited", C, "T cells recruited at the vascular sources"),
        (TCELL + r"RecruitedCognate", "NrRecruitedCognate", C, "cognate T cells recruited"),
        (TCELL + r"RecruitedNonCognate", "NrRecruitedNonCognate", C, "non-cognate T cells recruited"),
        (r"NrSources(Mac|Tgam|Tcyt|Treg)", "NrSources", "sources", "vascular sources that may recruit each kind"),
        (r"NrSources(Mac|Tgam|Tcyt|Treg)ActivatedFree", "NrSourcesActive", "sources", "of those, activated and free"),
        (r"NrSources(Mac|Tgam|Tcyt|Treg)Crowded", "NrSourcesCrowded", "sources", "of those, crowded"),
        (r"NrCaseated", "NrCaseated", K, "caseated compartments"),
        (r"NrHealedCaseation", "NrHealedCaseation", K, "caseated compartments healed"),
        (r"MacApoptosisTNF|" + MAC + r"ApoptTNF", "MacApoptosisTNF", C, "macrophages killed by TNF-induced apoptosis: all, then by state"),
        (r"MacNFkBTNF|" + MAC + r"NFkBTNF", "MacNFkBTNF", C, "macrophages in which TNF activated NF-κB: all, then by state"),
        (r"TcellApoptTNF", "TcellApoptosisTNF", C, "T cells killed by TNF-induced apoptosis"),
        (r"Fas/FasL Killing", "ApoptosisFasFasL", C, "macrophages killed through Fas/FasL"),
        (r"Cytotoxic Killing", "KillCytotoxic", C, "macrophages killed by Tcyt cells"),
        (r"Mci Bursting", "BurstMci", C, "chronically infected macrophages that burst"),
        (r"DCellStimulated|DCellExitedZere|DCellExitedLymphatics", None, C,
         "dendritic cells stimulated, and leaving to the lymph node and through the lymphatics, this step"),
        (r"TotalDCellStimulated|TotalDCellExitedZere|TotalDCellExitedLymphatics", None, C, "the same over the whole run"),
        (MAC + r"Deact", "MacDeactivation", C, "macrophages deactivated, by state"),
        (r"Tgam(Act|DR|AD|IR|EX)Deact", "TgamDeactivation", C, "Tgam cells down-regulated, from each state"),
        (r"Tcyt(Act|DR|EX)Deact", "TcytDeactivation", C, "Tcyt cells down-regulated, from each state"),
        (r"MacExposedMtb", "MacExposedToMtb", C, "macrophages that have met bacteria"),
        (r"(Tcell|Tgam|Tcyt|Treg)Proliferated", "Proliferated", C, None),
        (r"(Tcell|Tgam|Tcyt|Treg)DeferredProliferation", "DeferredProliferation", C, None),
        (r"(Tcell|Tgam|Tcyt|Treg)ReachedMaxDivisions", "ReachedMaxDivisions", C, None),
        (r"(Tcell|Tgam|Tcyt|Treg)ProliferatedCumulative", "ProliferatedCumulative", C, None),
        (r"(Tcell|Tgam|Tcyt|Treg)DeferredProliferationCumulative", "DeferredProliferationCumulative", C, None),
        (r"(Tcell|Tgam|Tcyt|Treg)ReachedMaxDivisionsCumulative", "ReachedMaxDivisionsCumulative", C, None),
        (r"AllMacStat1/Stat3 (Count|Max|Min|Mean|Median|StdDev)", None, None,
         "the Stat1/Stat3 balance over all macrophages: samples, largest, smallest, mean, (median,) standard deviation; 0 in a resumed run's first row"),
        (r"MacNotRestingStat1/Stat3 (Count|Max|Min|Mean|Median|StdDev)", None, None, "the same over the macrophages that are not resting"),
        (r"Total" + MAC, "TotalMac", C, "macrophages that have been in each state, over the whole run"),
        (r"TotalDCell" + MAC, "TotalDCell", C, "dendritic cells that have been in each state"),
        (r"TotalTgam" + TGAM, "TotalTgam", C, "Tgam cells that have been in each state"),
        (r"TotalTcyt" + TCYT, "TotalTcyt", C, "Tcyt cells that have been in each state"),
        (r"TotalTreg a", "TotalTreg", C, "Treg cells that have been active"),
        (r"AvgTimeIntMtb", "AvgIntMtbTime", "time steps", "mean time bacteria have spent inside macrophages"),
        (r"Norm(Mr|Mi|Mci|Ma)TNFApop", "NormMacApopTNF", None, "TNF-induced apoptoses per macrophage of each state"),
        (r"Norm(Mr|Mi)TNFNFkB", "NormMacNFkBTNF", None, "TNF-induced NF-κB activations per macrophage of each state"),
        (r"TotmTNF", "TotmTNF", M, "membrane-bound TNF of all cells (`--tnfr-dynamics`)"),
        (r"BloodConcEtan|freeEtan|EtansTNF|EtanmTNF", None, None,
         "etanercept (`--immuno-mod`): blood concentration, free on the grid, bound to soluble and to membrane TNF"),
        (r"BloodConcIfx|freeIFx|Ifx(1|2|3)(s|m)TNF", None, None,
         "infliximab: blood concentration, free on the grid, bound to one to three soluble (s) or membrane (m) TNF"),
        (r"TotPethot", "TotPethot", None, None),
        (r"nrPethotCompartments", "nrPethotCompartments", K, None),
        (r"TotTagLostMaxReserveCorrection", "TotTagLost", "fmol", None),
        (r"MacsInGran", "NrOfMacsInGran", C, "macrophages in the granuloma"),
        (r"DCellsInGran", "NrOfDCellsInGran", C, "dendritic cells in the granuloma"),
        (r"TcellsInGran", "NrOfTcellsInGran", C, "T cells in the granuloma"),
        (r"FibroblastsInGran|MyofibroblastsInGran", None, C, "fibroblasts and myofibroblasts in the granuloma"),
        (r"(Macs|Fibroblasts|Myofibroblasts)InPreFibrosisGran", None, C, "macrophages, fibroblasts and myofibroblasts in the granuloma before fibrosis"),
        (TCELL + r"Recruited(Cognate|NonCognate)?ExtraGran", None, C, "T cells recruited outside the granuloma: all, cognate, non-cognate"),
        (r"nrTcellsInteractMac", "NrTcellsInteractWithMacs", C, "T cells that met a macrophage this step"),
        (r"nrTcellsInteractMacExposed", "NrTcellsInteractWithExposedMacs", C, "T cells that met a macrophage exposed to bacteria"),
    ]),
]


def fail(text):
    print("csv-glossary: " + text, file=sys.stderr)
    sys.exit(1)


def statistics(edition):
    """The edition's statistics: name -> (description, reset)."""
    stats = {}
    for macro, first in (("YB_STATS_SCALAR", 2), ("YB_STATS_ARRAY", 2)):
        for args in table_rows(STATS, macro):
            if not in_edition(args[0], edition):
                continue
            description = args[first + 2 if macro == "YB_STATS_SCALAR" else first + 3]
            stats[args[first]] = (unquoted(description), edition_value(args[-1], edition))
    return stats


def header(program, extra):
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([program, "--script", "--quiet", "--seed", "1", "--dim", "20", "--timesteps", "2",
                              "--csv-interval", "1", "--output", out] + extra + [os.path.join(TOP, "simulation", "params.xml")],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        path = os.path.join(out, "seed1.csv")
        if run.returncode != 0 or not os.path.exists(path):
            fail("%s %s ended %d: %s" % (program, " ".join(extra), run.returncode, run.stderr.strip()))
        with open(path, encoding="utf-8") as f:
            line = f.readline().rstrip("\n")
    return [cell[1:-1] for cell in line.split(",")[:-1]]


def generalised(columns):
    """The drug columns with the drug's name as <drug>; each drug's group must be alike."""
    out, groups = [], {}
    for c in columns:
        drug = next((d for d in DRUGS if c.startswith(d + "_")), None)
        if drug:
            groups.setdefault(drug, []).append(c[len(drug):])
            if drug == DRUGS[0]:
                out.append(D + c[len(drug):])
        else:
            out.append(c)
    if groups and any(g != groups[DRUGS[0]] for g in groups.values()):
        fail("the drugs' groups of columns differ")
    return out


def merged(a, b):
    """The two editions' columns in one order: (name, in a, in b)."""
    out = []
    for op, i1, i2, j1, j2 in difflib.SequenceMatcher(a=a, b=b, autojunk=False).get_opcodes():
        if op == "equal":
            out += [(c, True, True) for c in a[i1:i2]]
        else:
            out += [(c, True, False) for c in a[i1:i2]] + [(c, False, True) for c in b[j1:j2]]
    return out


def glossary(sim, legacy):
    """The Markdown text."""
    stats = {"simulator": statistics("simulator"), "legacy": statistics("legacy")}
    # The fibroblasts' columns only with the TGF-beta receptor equations.
    if [c for c in sim["tgfb"] if not re.fullmatch(r"Fibro( a| m| d)?", c)] != sim["default"]:
        fail("the simulator's columns with --tgfbr-dynamics 2 are not the default ones and the fibroblasts'")
    columns = merged(generalised(sim["tgfb"]) + [c for c in generalised(sim["drugs"]) if c.startswith(D)],
                     generalised(legacy["default"]) + [c for c in generalised(legacy["drugs"]) if c.startswith(D)])
    # The drug block stands where the drug run has it: after "MaIntDelivery".
    drug_cols = [c for c in columns if c[0].startswith(D)]
    rest = [c for c in columns if not c[0].startswith(D)]
    at = next(i for i, c in enumerate(rest) if c[0] == "MaIntDelivery") + 1
    columns = rest[:at] + drug_cols + rest[at:]

    rows = [(block, row) for block, block_rows in GLOSSARY for row in block_rows]
    used = set()
    placed = []  # (block, row, [(name, in sim, in legacy)])
    for name, in_sim, in_legacy in columns:
        for k, (block, row) in enumerate(rows):
            if re.fullmatch(row[0], name):
                break
        else:
            fail("no row of the glossary explains the column '%s'" % name)
        used.add(k)
        if placed and placed[-1][1] == k:
            placed[-1][2].append((name, in_sim, in_legacy))
        else:
            placed.append((block, k, [(name, in_sim, in_legacy)]))
    for k, (block, row) in enumerate(rows):
        if k not in used:
            fail("the glossary row '%s' explains no column" % row[0])

    lines = [
        "# The statistics file's columns",
        "",
        "Every column of `seed<seed>.csv` in file order, for both programs, made by `scripts/csv-glossary.py` from the",
        "headers the programs write and the statistics table (`model/stats/stats.def`); the suite fails when this page",
        "and the programs differ (`csv_glossary_current`). A default run of the simulator writes %d columns, one with"
        % len(sim["default"]),
        "`--antibiotics-to-include INH,RIF` %d; the legacy program %d and %d. A name marked † only the simulator writes,"
        % (len(sim["drugs"]), len(legacy["default"]), len(legacy["drugs"])),
        "one marked ‡ only the legacy program. \"Counts\" says whether a value is of the row's step (\"step\") or summed over",
        "the whole run so far (\"run\"), as the statistics table resets it; \"Statistic\" is its name there, and in the",
        "statistics panel and the graphs. State suffixes: macrophages Mr resting, Mi infected, Mci chronically infected, Ma",
        "activated, M0, M1, M2, M1M2 by phenotype, Md dead; T cells a active, dr down-regulated, ad doubly down-regulated,",
        "reg regulated, ex exhausted, d dead. `<drug>` stands for each drug's name (INH, RIF, MXF, GFX, LVX).",
    ]
    block_now = None
    for block, k, cols in placed:
        pattern, statistic, unit, what = rows[k][1]
        if block != block_now:
            lines += ["", "## " + block, "", "| Columns | Unit | Counts | Statistic | What |", "|---|---|---|---|---|"]
            block_now = block
        counts, description = "", ""
        if statistic:
            found = [stats[e][statistic] for e in ("simulator", "legacy") if statistic in stats[e]]
            if not found:
                fail("the glossary row '%s' names the statistic %s, which the table lacks" % (pattern, statistic))
            description = found[0][0]
            # "agent": zeroed before each census of the cells, so of the step too.
            span = {"step": "step", "agent": "step", "none": "run"}
            spans = [span[r] for _, r in found]
            counts = spans[0] if len(set(spans)) == 1 else "%s; ‡ %s" % tuple(spans)
        text = what if what is not None else description
        if not text:
            fail("the glossary row '%s' has no text and its statistic no description" % pattern)
        marked = ", ".join("`%s`%s" % (n, "" if s and l else ("†" if s else "‡")) for n, s, l in cols)
        lines.append("| %s | %s | %s | %s | %s |" % (marked, unit or "", counts, "`%s`" % statistic if statistic else "",
                                                     text))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description="The glossary of the statistics file's columns.")
    parser.add_argument("--check", metavar="FILE", help="fail when FILE differs from the glossary")
    parser.add_argument("simulator")
    parser.add_argument("legacy")
    args = parser.parse_args()
    drugs = ["--antibiotics-to-include", ",".join(DRUGS)]
    sim = {"default": header(args.simulator, []), "drugs": header(args.simulator, drugs),
           "tgfb": header(args.simulator, ["--tgfbr-dynamics", "2"])}
    legacy = {"default": header(args.legacy, []), "drugs": header(args.legacy, drugs)}
    text = glossary(sim, legacy)
    if not args.check:
        sys.stdout.write(text)
        return
    with open(args.check, encoding="utf-8") as f:
        kept = f.read()
    if kept != text:
        sys.stdout.writelines(difflib.unified_diff(kept.splitlines(True), text.splitlines(True), args.check, "generated"))
        fail("'%s' is not the glossary of these programs' columns: run scripts/csv-glossary.py and commit it" % args.check)
    print("csv-glossary: '%s' names exactly the columns of both programs" % args.check)


if __name__ == "__main__":
    main()
