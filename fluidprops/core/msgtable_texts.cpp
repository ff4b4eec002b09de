// The texts of every error and warning number, as the table that selects them.
#include "core/msgtable_texts.h"

namespace veltrix::msgtext {

namespace {

// The tags are literal: -1 shows as "1", and as an error with insert 4.
// clang-format off
constexpr RangeRow kRange[] = {
    {eitherSign(1), insertIs(4), " error 1]",
     " Temperature {EXTRA} triple-point or minimum temperature: T = {V1} K, Tmin = {V2} K;"},
    {-1, insertIs(7), " warning 1]", " Temperature above upper limit: T = {V1} K, Tmax = {V2} K;"},
    {1, insertIs(8), " error 1]",
     " Temperature above 1.5x(upper limit): T = {V1} K, Tmax = {V2} K;"},
    {2, insertIs(1), " error 2]", " Density below zero: D = {V1} mol/L;"},
    {2, insertIs(2), " error 2]",
     " Density below triple-point vapor density: D = {V1} mol/L, Dtrp = {V2} mol/L."},
    {2, insertIs(4), " error 2]",
     " Density above triple-point liquid density: D = {V1} mol/L, Dtrp = {V2} mol/L."},
    {2, insertIs(5), " error 2]", " Density above upper limit: D = {V1} mol/L, Dmax = {V2} mol/L;"},
    {4, insertIs(1), " error 4]", " Pressure below zero: P = {V1} MPa;"},
    {4, insertIs(5), " error 4]",
     " Pressure above melting pressure: P = {V1} MPa, Pmelt = {V2} MPa;"},
    {4, insertIs(7), " error 4]",
     " Pressure above 2x(upper limit): P = {V1} MPa, Pmax = {V2} MPa;"},
    {-4, insertIs(2), " warning -4]",
     " Pressure {EXTRA} triple-point pressure: P = {V1} MPa, Ptrp = {V2} MPa."},
    {-4, insertIs(6), " warning -4]",
     " Pressure above upper limit: P = {V1} MPa, Pmax = {V2} MPa;"},
    {8, anyInsert, " error 8]", " Compositions out of range, xsum = {V1} mol frac, x(i) = {EXTRA}"},
};
// clang-format on

// Rows of one number are tried in order; the first whose insert condition holds is used.
// clang-format off
constexpr MainRow kMain[] = {
    {17, anyInsert, "[{NAME}FLSH error 17] Input value of {V1}{U2} for {EXTRA} is outside limits: "
                    "{EXTRA}min = {V2}{U2} and {EXTRA}max = {V3}{U2}."},
    {19, anyInsert, "[{NAME}FLSH error 19] Input quality is out of range (quality must be between "
                    "0 and 1): q = {V1}"},
    {-19, anyInsert, "[{NAME} warning -19] Input quality out of range."},
    {22, anyInsert, "[SETUP warning 22] Minimum temperature for component {INT} is greater than "
                    "IIR reference temperature: Tmin = {V1} K, Tref = 273.15 K; will use "
                    "default: {NAME}"},
    {23, anyInsert, "[SETUP warning 23] Critical temperature for component {INT} is less than IIR "
                    "reference temperature: Tcrit = {V1} K, Tref = 273.15 K; will use default: "
                    "{NAME}"},
    {24, anyInsert, "[SETUP warning 24] Minimum temperature for component {INT} is greater than "
                    "ASHRAE reference temperature: Tmin = {V1} K, Tref = 233.15 K; will use "
                    "default: {NAME}"},
    {25, anyInsert, "[SETUP warning 25] Critical temperature for component {INT} is less than "
                    "ASHRAE reference temperature: Tcrit = {V1} K, Tref = 233.15 K; will use "
                    "default: {NAME}"},
    {26, anyInsert, "[SETUP warning 26] Minimum temperature for component {INT} is greater than "
                    "boiling point temperature: Tmin = {V1} K, Tnbp = {V2} K; will use default: "
                    "{NAME}"},
    {-28, anyInsert, "[SETREF warning -28] Cannot apply reference state (DEF) at a specified "
                     "mixture composition when components have different default reference "
                     "states; will apply defaults to each pure component."},
    {-29, anyInsert, "[SETREF warning -29] Reference state not found, default reference state "
                     "will be used."},
    {54, anyInsert, "[SATH error 54] Enthalpy below triple-point value: h = {V1} J/mol, min = "
                    "{V2} J/mol."},
    {55, anyInsert, "[SATH error 55] Enthalpy greater than maximum value: h = {V1} J/mol, max = "
                    "{V2} J/mol."},
    {56, anyInsert, "[SATH error 56] Enthalpy greater than triple point value: h = {V1} J/mol, "
                    "max = {V2} J/mol."},
    {66, anyInsert, "[SATS error 66] Entropy below minimum entropy: s = {V1} J/mol-K, smin = {V2} "
                    "J/mol-K."},
    {67, anyInsert, "[SATS error 67] Entropy greater than maximum entropy: s = {V1} J/mol-K, smax "
                    "= {V2} J/mol-K."},
    {68, anyInsert, "[SATS error 68] Entropy less than triple point entropy: s = {V1} J/mol-K, "
                    "smin = {V2} J/mol-K."},
    {73, anyInsert, "[TRNECS error 73] One or more inputs are out of bounds for the ECS transport "
                    "model."},
    {74, anyInsert, "[TRNPRP error 74] Inputs to the viscosity and thermal conductivity "
                    "correlations are out of range."},
    {eitherSign(75), anyInsert, "[TRNPRP {NAME}] Inputs to the viscosity correlation are out of "
                                "range - results may be in error; {EXTRA}"},
    {eitherSign(76), anyInsert, "[TRNPRP {NAME}] Inputs to the thermal conductivity correlation "
                                "are out of range - results may be in error; {EXTRA}"},
    {101, insertIs(101), "[{NAME} error 101] Error in opening mixture file: {EXTRA}"},
    {101, insertNot(101), "[SETUP error 101] Error in opening file for component {INT}: filename "
                          "= {NAME}"},
    {-101, anyInsert, "[SETUP warning -101] Error in opening fluid file for component {INT}, "
                      "which may be required for the calculation of transport properties: "
                      "filename = {NAME}"},
    {102, insertIs(102), "[SETUP error 102] Error in file or premature end of file{EXTRA}"},
    {102, insertNot(102), "[SETUP error 102] Error in file or premature end of file for component "
                          "{INT}: {NAME}{EXTRA}"},
    {-102, anyInsert, "[SETMIX warning -102] The mixture file contains updated parameters, which "
                      "have been ignored."},
    {-103, anyInsert, "[SETUP warning -103] The HMX.BNC file may contain data that cannot be read "
                      "by this version of Veltrix."},
    {104, anyInsert, "[{NAME} error 104] No fluid files have been loaded. Please call SETUP, "
                     "SETFLUIDS, SETMIX, or SETMIXTURE to select the pure fluid or mixture of "
                     "interest."},
    {105, insertAtMost(100), "[SETUP error 105] Selected equation of state ({NAME}) not found for "
                             "component {INT}: {EXTRA}"},
    {105, insertAbove(100), "[SETUP error 105] Selected equation ({NAME}) not found for component "
                            "#{INT}", 100},
    {-105, anyInsert, "[SETUP warning -105] Must use routine SETREF for (OTH) reference state "
                      "choice; default (DEF) will be used."},
    {107, anyInsert, "[SETUP error 107] Ideal-gas heat capacity equation not found for component "
                     "{INT}."},
    {-107, anyInsert, "[SETUP warning -107] Unknown model {NAME} encountered in file for "
                      "component {INT}."},
    {108, anyInsert, "[SETAGA error 108] Not all requested fluids are available in AGA8; first "
                     "one found: {NAME}"},
    {-108, anyInsert, "[SETAGA warning -108] AGA8 is a mixture model; the single component {NAME} "
                      "keeps its own equation of state."},
    {109, insertAtLeast(0), "[{NAME} error 109] Insufficient fluid names; n={INT}."},
    {109, insertBelow(0), "[{NAME} error 109] Too many fluid names; additional text sent to "
                          "routine: {EXTRA}"},
    {112, anyInsert, "[SETHMX error 112] Mixture file does not match model."},
    {113, anyInsert, "[{NAME} error 113] Number of components out of bounds."},
    {114, anyInsert, "[SETUP error 114] Number of components does not match value sent to SETMOD."},
    {-114, anyInsert, "[SETUP warning -114] Entry of \"Air\" for fluid name is ambiguous; the "
                      "pseudo-pure fluid file \"Air.ppf\" was read in.  To use air as a mixture, "
                      "send \"Air.mix\" to the setup routines."},
    {116, anyInsert, "[SETFEQ error 116] Insufficient terms in EOS for component {INT}."},
    {117, insertIs(1), "[SETUP error 117] Estimation of mixing parameters is not possible for "
                       "most mixtures containing water, helium, hydrogen, neon, carbon monoxide, "
                       "fluorine, methanol, or ethanol."},
    {117, insertIs(2), "[SETUP error 117] Mixture data have not been fitted for one or more "
                       "binary pairs in the specified mixture; the mixture is outside the range "
                       "of the model and calculations will not be made."},
    {-117, insertIs(10), "[SETUP warning -117] Mixture data have not been fitted for one or more "
                         "binary pairs in the specified mixture; the mixing parameters have been "
                         "estimated."},
    {-117, insertIs(80), "[SETUP warning -117] Binary interaction parameters are not presently "
                         "available for this mixture; alternative mixing rules from a similar "
                         "substance have been used."},
    {118, insertAbove(0), "[SETMIX error 118] Error in reading mixture file {NAME}, line {INT}: "
                          "{EXTRA}."},
    {118, anyInsert, "[{NAME} error 118] Error in reading mixture file.{EXTRA}"},
    {119, anyInsert, "[SETREF error 119] Convergence failure in calculating reference state for "
                     "component {INT}: {NAME}"},
    {121, insertIs(941), "[{NAME} error 121] Input is not a finite number: {EXTRA}."},
    {121, insertIs(942), "[{NAME} error 121] Input value equal to or less than zero: {EXTRA}."},
    {121, anyInsert, "[{NAME} error 121] Temperature input is greater than the critical or "
                     "maxcondentherm temperature: T = {V1} K, Tc = {V2} K."},
    {122, anyInsert, "[SETUP error 122] Fluid file {NAME} for component {INT}: {EXTRA}."},
    {123, anyInsert, "[RDBNC error 123] A pair parameter is not a finite number in the "
                     "binary-parameter file {NAME}: {EXTRA}"},
    {124, anyInsert, "[SATT error 124] Iteration for saturation state did not converge for T = "
                     "{V1} K."},
    {125, anyInsert, "[RDBNC error 125] A parameter of the quadratic mixing rule is outside its "
                     "range (reducing parameters above 0 and at most 10, the others at most 1000 in "
                     "size) in the binary-parameter file {NAME}: {EXTRA}"},
    {141, insertIs(941), "[{NAME} error 141] Input is not a finite number: {EXTRA}."},
    {141, insertIs(942), "[{NAME} error 141] Input value equal to or less than zero: {EXTRA}."},
    {141, anyInsert, "[{NAME} error 141] Pressure input to saturation routine is greater than "
                     "critical or maxcondentherm pressure: P = {V1} MPa, Pc = {V2} MPa."},
    {142, anyInsert, "[{NAME} error 142] Input values for pseudo-pure fluid are two-phase; the "
                     "full mixture model must be used to calculate state properties."},
    {143, insertIs(941), "[{NAME} error 143] Input is not a finite number: {EXTRA}."},
    {143, insertIs(942), "[{NAME} error 143] Input value equal to or less than zero: {EXTRA}."},
    {143, anyInsert, "[{NAME} error 143] Input value equal to or less than zero."},
    {144, anyInsert, "[SATP error 144] Iteration for saturation state did not converge for P = "
                     "{V1} MPa."},
    {151, anyInsert, "[{NAME} error 151] Iteration failed to converge."},
    {156, anyInsert, "[SATTP error 156] Probable Type III mixture with no liquid solution: P = "
                     "{V1} MPa."},
    {159, anyInsert, "[{NAME} error 159] Wrong input value for {EXTRA}."},
    {160, anyInsert, "[SATD error 160] Iteration for saturation state did not converge for D = "
                     "{V1} mol/L."},
    {172, anyInsert, "[SATGV error 172] vf greater than 1 or less than 0."},
    {175, anyInsert, "[{NAME} error 175] Method not yet implemented for {EXTRA}"},
    {181, anyInsert, "[SATH error 181] Iteration for saturation state did not converge for h = "
                     "{V1} J/mol."},
    {191, anyInsert, "[{NAME} error 191] Derivative not available."},
    {192, anyInsert, "[SATS error 192] Iteration for saturation state given entropy did not "
                     "converge for one or more roots."},
    {201, anyInsert, "[TPRHO error 201] Illegal input to TPRHO (kph <= 0); use TPFLSH instead."},
    {202, anyInsert, "[TPRHO error 202] Liquid iteration has not converged for T = {V1} K and P = "
                     "{V2} MPa."},
    {203, anyInsert, "[TPRHO error 203] Vapor iteration has not converged for T = {V1} K and P = "
                     "{V2} MPa."},
    {207, anyInsert, "[{NAME} error 207] Density or pressure equal to or less than zero, no "
                     "solution available."},
    {208, anyInsert, "[{NAME} error 208] Single-phase iteration has not converged for D = {V1} "
                     "mol/L."},
    {213, anyInsert, "[{NAME} error 213] Density iteration did not converge; {EXTRA}"},
    {215, anyInsert, "[{NAME} error 215] Supercritical density iteration did not converge; {EXTRA}"},
    {223, anyInsert, "[{NAME} error 223] Bubble point calculation did not converge; {EXTRA}"},
    {224, anyInsert, "[{NAME} error 224] Dew point calculation did not converge; {EXTRA}"},
    {226, anyInsert, "[{NAME} error 226] 2-phase iteration did not converge."},
    {228, anyInsert, "[{NAME} error 228] The state found has {EXTRA} = {V2} instead of the given "
                     "{V1}."},
    {229, anyInsert, "[{NAME} error 229] The state found next to the estimated critical point "
                     "is no equilibrium state: {EXTRA}; the model cannot decide it there."},
    {230, anyInsert, "[{NAME} error 230] T and P lie at the estimated critical point (Tc = {V1} "
                     "K, pc = {V2} MPa), where the model cannot decide the phase."},
    {227, anyInsert, "[{NAME} error 227] No state at the given density has {EXTRA} = {V1}; the "
                     "iteration ended at {EXTRA} = {V2}."},
    {-226, anyInsert, "[{NAME} warning -226] 2-phase iteration did not converge; the state "
                      "returned lies next to a phase boundary and is approximate."},
    {-235, anyInsert, "[{NAME} warning -235] Saturation state routine failed to converge and thus "
                      "the phase is unknown; however, the state appears to be either single "
                      "phase or metastable.  Additional analysis is needed."},
    {238, anyInsert, "[{NAME}FLSH error 238] No root exists in the liquid phase for the input "
                     "temperature {V3} K; {EXTRA} = {V1} and {EXTRA}min = {V2} J/mol."},
    {-238, anyInsert, "[{NAME}FLSH warning -238] Two solutions exist for the input values; the "
                      "higher density root has been calculated."},
    {-239, anyInsert, "[{NAME}FLSH warning -239] Two solutions exist for the input values; the "
                      "lower density root has been calculated."},
    {248, anyInsert, "[{NAME}FLSH error 248] Single-phase iteration did not converge for {C1} = "
                     "{V1}{U1}and {C2} = {V2}{U2}."},
    {260, anyInsert, "[HSFLSH error 260] h-s inputs are two-phase or out of bounds, iterative "
                     "routine is not available to find a solution."},
    {-271, anyInsert, "[MELTT warning -271] The properties returned from the melting line "
                      "routines for mixtures are NOT based on actual measurements and do not "
                      "represent the true melting point.  They are for use only in bounding the "
                      "equation of state."},
    {290, anyInsert, "[PHIDERVPR error 290] V+vtrans < b"},
    {301, anyInsert, "[{NAME} error 301] Mixing rule not found for i,j."},
    {311, anyInsert, "[{NAME} error 311] Compositions are not identical to that used in the call "
                     "to SATSPLN.  Estimated values returned instead."},
    {-311, anyInsert, "[{NAME} warning -311] Compositions are not identical to that used in the "
                      "call to SATSPLN."},
    {312, anyInsert, "[{NAME} error 312] sum(z)=0"},
    {313, anyInsert, "[{NAME} error 313] Coefficients are not available for critical line "
                     "calculations (which generally occurs for binary mixtures that are not in "
                     "the HMX.BNC, or for beta versions of the program where the critical lines "
                     "have not yet been fitted)."},
    {314, anyInsert, "[{NAME} error 314] Failed to find critical point from splines, estimated "
                     "values based on previous fits of the critical lines are returned.  "},
    {315, anyInsert, "[{NAME} error 315] The mixture may not have a critical point, the maximum "
                     "saturation temperature was returned."},
    {-316, anyInsert, "[{NAME} warning -316] The true critical point is unknown.  Estimated "
                      "values based on previous fits of the critical lines were returned.  For a "
                      "Type I binary mixture, the values are generally close.  For other Type I "
                      "mixtures the values are rough estimates."},
    {317, anyInsert, "[{NAME} error 317] Mixture appears to be Type III because the critical "
                     "point, maximum temperature, and maximum pressure were not found, but the "
                     "full spline curve was calculated.  Large values were returned for the "
                     "critical point."},
    {318, anyInsert, "[{NAME} error 318] Mixture is most likely Type III as indicated by previous "
                     "fits of the critical line. Call the subroutine SATSPLN to determine the "
                     "critical point before calling CRITP.  Linear mixing rules were used to "
                     "return non-zero values."},
    {-319, anyInsert, "[{NAME} warning -319] These values for the critical point come from the "
                      "predefined *.MIX file. If new pure fluid or mixture models are used other "
                      "than those from the installed program, the values will not be consistent "
                      "with those models."},
    {321, insertIs(1), "[{NAME} error 321] No solution: compressibility factor not positive, "
                       "Z = {V1}."},
    {321, anyInsert, "[{NAME} error 321] No solution."},
    {331, anyInsert, "[{NAME} error 331] Splines not available for saturation calculations."},
    {332, anyInsert, "[SATGUESS error 332] Initialize variable d72l first before calling SATGUESS."},
    {355, anyInsert, "[SATSPLN error 355] Spline routine failed."},
    {-361, anyInsert, "[MAXT warning -361] Maximum temperature not known."},
    {-362, anyInsert, "[MAXP warning -362] Maximum pressure not known."},
    // Insert 1 (kNoConductivityModel): the extra insert names the fluid.
    {501, insertIs(1), "[{NAME} error 501] Equation not available: {EXTRA} has no thermal-conductivity model."},
    {501, anyInsert, "[{NAME} error 501] Equation not available."},
    {502, anyInsert, "[{NAME} error 502] Unknown model specified: {EXTRA}"},
    {-503, anyInsert, "[{NAME} warning -503] Two solutions exist for the input property, the "
                      "higher pressure state has been returned."},
    {504, anyInsert, "[{NAME} error 504] Unknown model type specified: {EXTRA}"},
    {-508, anyInsert, "[TRNECS warning -508] Invalid region for viscosity of reference fluid 1."},
    {510, anyInsert, "[TRNPRP warning -510] Pure fluid correlation out of range; attempted to use "
                     "ECS method, it generated error: {NAME}"},
    {512, anyInsert, "[TRNPRP error 512] Pure fluid correlation for the reference fluid was not "
                     "loaded, transport properties will not be calculated."},
    {517, anyInsert, "[SURFT error 517] CRITF did not converge."},
    {518, anyInsert, "[SURFT error 518] Surface tension calculations for mixtures with water or "
                     "alcohols are not currently supported."},
    {540, anyInsert, "[TRNPRP error 540] Transport equations are not available for one or more of "
                     "the fluids."},
    {541, anyInsert, "[TRNPRP error 541] Transport equations are not available for mixtures with "
                     "water at molar concentrations greater than 5%."},
    {542, anyInsert, "[TRNPRP error 542] Transport equations are not available for mixtures with "
                     "alcohols."},
    {543, anyInsert, "[TRNPRP error 543] Transport equations are not available for the "
                     "ammonia/water mixture."},
    {-558, anyInsert, "[{NAME} warning -558] 2-D Newton-Raphson method for conformal temperature "
                      "and density did not converge for the reference fluid."},
    {-560, anyInsert, "[TCXM1C warning -560] Pure fluid is exactly at the critical point; thermal "
                      "conductivity is infinite."},
    {561, anyInsert, "[TRNPRP error 561] Pure fluid correlation produced an erroneous value for "
                     "either viscosity or thermal conductivity."},
    {557, anyInsert, "[TRNECS error 557] Corresponding-states transport calls nested too deeply; "
                     "no value was computed."},
    {-562, anyInsert, "[TRNECS warning -562] The critical enhancement of the mixture was below "
                      "zero and has been set to zero."},
    {601, anyInsert, "[{NAME} error 601] Invalid input: {EXTRA}"},
    {610, insertIs(1), "[{NAME} error 610] Requested unit is not available: {EXTRA}."},
    {610, anyInsert, "[UNITCONV error 610] Requested unit is not available or array indices are "
                     "out of bounds."},
    {611, anyInsert, "[UNITCONV error 611] Molar mass required for conversion or input value is "
                     "zero."},
    {631, anyInsert, "[CSPLNVAL error 631] No data have been saved."},
    {633, anyInsert, "[{NAME} error 633] Iteration for spinodal did not converge for T = {V1} K."},
    {-638, anyInsert, "[{NAME} warning -638] Spinodal not found, point of zero curvature returned."},
    {662, anyInsert, "[{NAME} error 662] Heating values are not available for all species in the "
                     "mixture."},
    {664, anyInsert, "[SPECIES error 664] Unknown species in chemical formula."},
    {665, anyInsert, "[SPECIES error 665] Error in chemical formula."},
    {691, anyInsert, "[RPNEQN error 691] Error in setup of reverse Polish notation equations:  "
                     "{NAME}"},
    {801, anyInsert, "[Veltrix error 801] Invalid input."},
    {802, anyInsert, "[Veltrix error 802] TH or TE inputs require a third input to specify which "
                     "solution should be returned (use TH> to specify the root with the upper "
                     "density and TH< to specify the root with the lower density)."},
    {-803, anyInsert, "[Veltrix warning -803] The maximum density of the equation of state does "
                      "not occur at the maximum pressure and temperature.  Only T, P, or D can "
                      "be returned one at a time.  Properties at Tmax and Pmax are not the same "
                      "as at Tmax and Dmax."},
    {804, anyInsert, "[Veltrix error 804] Component number out of range."},
    {-804, anyInsert, "[Veltrix warning -804] Component number out of range."},
    {805, anyInsert, "[{NAME} error 805] The composition of the mixture does not sum to one, "
                     "further calculation of properties will result in erroneous values or "
                     "failure of the routines and/or DLL."},
    {-806, anyInsert, "[Veltrix warning -806] No output string was requested even though an input "
                      "string was specified.  The output value has been set to a warning flag."},
    {-807, anyInsert, "[Veltrix warning -807] An input string is required for the requested "
                      "output string."},
    {-808, anyInsert, "[Veltrix warning -808] Fluids strings should not be sent in the same "
                      "command while setting flags.  If the fluids were not already loaded, it "
                      "was not done here. Only the flag was set."},
    {809, anyInsert, "[{NAME} error 809] The AGA8 and GERG08 models cannot be simultaneously "
                     "active - no change was made. (SETUP must be recalled after resetting the "
                     "GERG flag to deactivate the model)."},
    {eitherSign(810), anyInsert, "[Veltrix {NAME}] One or more of the input properties is not "
                                 "thermophysically defined for two-phase states and cannot be "
                                 "calculated."},
    {811, anyInsert, "[GETENUM error 811] Input string not recognized: {NAME}"},
    {812, anyInsert, "[Veltrix error 812] The input code Q is invalid because it is not always "
                     "clear if the value is given on a mass or mole basis.  Use QMOLE or QMASS "
                     "instead."},
    {813, anyInsert, "[Veltrix error 813] The input composition must match that of the predefined "
                     "mixture when the mixture name is included in the call to Veltrix.  To use "
                     "a different composition, leave the fluid name blank."},
    {820, anyInsert, "[SETMIX error 820] The fractions in mixture file {NAME} sum to {V1}; a "
                     "composition needs a positive sum."},
    {-851, anyInsert, "[ALLPROPS warning -851] Number of inputs exceeds length of output array."},
    {-852, anyInsert, "[ALLPROPS warning -852] Additional properties are included in the output "
                      "array, the input string and output array do not line up."},
    {853, anyInsert, "[ALLPROPS error 853] Unknown parameter:  {NAME}"},
    {854, anyInsert, "[ALLPROPS error 854] One or more properties cannot be calculated for "
                     "mixtures."},
    {901, anyInsert, "[SETUP error 901] The file name {NAME} is no longer valid, please use "
                     "{EXTRA} instead."},
    {902, anyInsert, "[{NAME} error 902] A pure fluid is currently in use. This subroutine is "
                     "valid only for mixtures."},
    {903, anyInsert, "[SETKTV error 903] Binary parameters for i=j cannot be changed, or "
                     "component number is greater than number of components in mixture."},
    {904, anyInsert, "[SETKTV error 904] Fluid order is backwards than that in the HMX.BNC file.  "
                     "No changes have been made."},
    {-905, anyInsert, "[{NAME} warning -905] Binary interaction parameters are not presently "
                      "available for this mixture; calculations will be made assuming ideal "
                      "solution behavior."},
    {906, insertIs(1), "[READFLUIDSTRING error 906] Error in input string: {EXTRA}"},
    {906, anyInsert, "[READFLUIDSTRING error 906] Error in input string."},
    {907, anyInsert, "[SETUP error 907] Old HMX.BNC file found, please obtain a new file for "
                     "version 9.4.1 or later."},
    {908, anyInsert, "[SETHMX error 908] Wrong components; model TR1 valid for ammonia + water "
                     "only."},
    {911, anyInsert, "[SETFLD error 911] Hash number must be exactly eight characters long."},
    {-912, anyInsert, "[SETMOD warning -912] Models specified by a call to SETMOD will not be "
                      "active till the next call to SETUP."},
    {941, anyInsert, "[{NAME} error 941] Input is not a finite number: {EXTRA}."},
    {942, anyInsert, "[{NAME} error 942] Input {EXTRA} must be above zero: {EXTRA} = {V1} K."},
    {943, anyInsert, "[{NAME} error 943] Component number {INT} is not one of the loaded system."},
    {944, anyInsert, "[{NAME} error 944] Input must be above zero: {EXTRA}."},
};
// clang-format on

}  // namespace

// compose() walks these rows before the main table and stops at the first whose number and insert
// both match. It puts "[", the name and the row's tag ahead of the body, so a tag has to end with
// "]" and a body begins with a blank. Number -1 with insert 7 and the name "TPFLSH" gives "[TPFLSH
// warning 1] Temperature above upper limit: ...". With a blank name the body stands alone. Number
// 2 with insert 3 fits no row here or in the main table, so errmsg stays as it was. The span views
// a static array and stays valid for the whole run.
std::span<const RangeRow> rangeFamily() { return kRange; }
// Row order matters where a number has several rows: an anyInsert row placed above the insertIs
// rows of 121 or 118's insertAbove row would hide them. A number without such a last row, like
// 117, gives no message for other inserts. The trailing 100 in the second 105 row is subtracted
// from the insert, so 103 prints component "#3". Placeholders must be spelled as Inserts::find
// knows them, or their braces are printed. {U1} brings a blank on both sides and {U2} only one in
// front, hence "{U1}and": for the name "TD", row 248 reads "T = 300.000 K and D = 10.0000 mol/l."
std::span<const MainRow> mainTable() { return kMain; }

}  // namespace veltrix::msgtext
