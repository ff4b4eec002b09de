// Error and warning numbers: every number the library records through RECERR, named after
// its text in the message table (core/msgtable_texts.cpp): kErr for an error, kWarn for a
// warning (mostly the negative numbers). Each definition shows its number, so "error 812" finds
// its name.
#pragma once

namespace veltrix {

inline constexpr int kErrNone = 0;  // no error: clears the recorded one
// temperature below the triple point or above 1.5x the upper limit
inline constexpr int kErrTempRange = 1;
inline constexpr int kWarnTempRange = -1;  // temperature above the upper limit
// density below zero, outside the triple-point densities or above the limit
inline constexpr int kErrDensityRange = 2;
// pressure below zero, above the melting pressure or 2x the upper limit
inline constexpr int kErrPressRange = 4;
// pressure below the triple point or above the upper limit
inline constexpr int kWarnPressRange = -4;
inline constexpr int kErrCompRange = 8;            // compositions out of range
inline constexpr int kErrSolidPhase = 16;          // inputs within the solid phase
inline constexpr int kErrInputOutsideLimits = 17;  // flash input outside its limits
inline constexpr int kErrQualityRange = 19;        // input quality not between 0 and 1
inline constexpr int kWarnQualityRange = -19;      // input quality out of range
// minimum temperature above the IIR reference temperature
inline constexpr int kWarnRefIirTmin = 22;
// critical temperature below the IIR reference temperature
inline constexpr int kWarnRefIirTcrit = 23;
// minimum temperature above the ASHRAE reference temperature
inline constexpr int kWarnRefAshTmin = 24;
// critical temperature below the ASHRAE reference temperature
inline constexpr int kWarnRefAshTcrit = 25;
inline constexpr int kWarnRefNbpTmin = 26;  // minimum temperature above the normal boiling point
// DEF reference state not applicable at a mixture composition
inline constexpr int kWarnRefDefMixture = -28;
inline constexpr int kWarnRefNotFound = -29;    // reference state not found, default used
inline constexpr int kErrSatHBelowTriple = 54;  // enthalpy below the triple-point value
inline constexpr int kErrSatHAboveMax = 55;     // enthalpy above the maximum value
inline constexpr int kErrSatHAboveTriple = 56;  // enthalpy above the triple-point value
inline constexpr int kErrSatSBelowMin = 66;     // entropy below the minimum
inline constexpr int kErrSatSAboveMax = 67;     // entropy above the maximum
inline constexpr int kErrSatSBelowTriple = 68;  // entropy below the triple-point value
inline constexpr int kErrEcsInputsRange = 73;   // inputs out of bounds for the ECS transport model
// inputs out of range of the viscosity and conductivity correlations
inline constexpr int kErrTrnInputsRange = 74;
inline constexpr int kErrEtaRange = 75;    // inputs out of range of the viscosity correlation
inline constexpr int kWarnEtaRange = -75;  // inputs out of range of the viscosity correlation
// inputs out of range of the thermal conductivity correlation
inline constexpr int kErrTcxRange = 76;
// inputs out of range of the thermal conductivity correlation
inline constexpr int kWarnTcxRange = -76;
inline constexpr int kErrOpenFile = 101;  // a fluid or mixture file does not open
// a fluid file needed for transport properties does not open
inline constexpr int kWarnOpenTransportFile = -101;
inline constexpr int kErrFile = 102;  // error in a file or premature end of file
// the mixture file's updated parameters ignored
inline constexpr int kWarnMixUpdatedIgnored = -102;
inline constexpr int kErrNoFluidLoaded = 104;        // no fluid files loaded
inline constexpr int kErrEosNotFound = 105;          // selected equation not found for a component
inline constexpr int kWarnRefOthNeedsSetref = -105;  // OTH reference state needs SETREF; DEF used
inline constexpr int kErrNoCp0 = 107;                // ideal-gas heat capacity equation not found
inline constexpr int kWarnUnknownModel = -107;       // unknown model in a fluid file
inline constexpr int kErrAga8Unavailable = 108;      // not all fluids available in AGA8
// AGA8 is a mixture model; a single component keeps its own equation
inline constexpr int kWarnAga8Single = -108;
inline constexpr int kErrFluidNameCount = 109;  // too few or too many fluid names
inline constexpr int kErrMixFileModel = 112;    // mixture file does not match the model
inline constexpr int kErrComponentCount = 113;  // number of components out of bounds
// number of components differs from the one sent to SETMOD
inline constexpr int kErrComponentsNotSetmod = 114;
inline constexpr int kWarnAirAmbiguous = -114;      // "Air" read as the pseudo-pure fluid
inline constexpr int kErrEosTerms = 116;            // too few terms in the equation of state
inline constexpr int kErrMixingNotEstimable = 117;  // mixing parameters cannot be estimated
// mixing parameters estimated or an alternative rule used
inline constexpr int kWarnMixingEstimated = -117;
inline constexpr int kErrMixRead = 118;  // a line of the mixture file does not read
// reference state calculation did not converge
inline constexpr int kErrRefStateNoConvergence = 119;
// temperature above the critical or maxcondentherm temperature
inline constexpr int kErrTAboveCritical = 121;
// a constant of the fluid file is not a positive number of physical size
inline constexpr int kErrFileConstant = 122;
// a pair parameter of the binary-parameter file is not finite
inline constexpr int kErrPairNotFinite = 123;
// saturation iteration at given T did not converge
inline constexpr int kErrSatTNoConvergence = 124;
// a parameter of the quadratic mixing rule outside its range
inline constexpr int kErrReducingNotPositive = 125;
// pressure above the critical or maxcondentherm pressure
inline constexpr int kErrPAboveCritical = 141;
inline constexpr int kErrPseudoPureTwoPhase = 142;  // pseudo-pure fluid inputs are two-phase
inline constexpr int kErrInputNotPositive = 143;    // input equal to or less than zero
// saturation iteration at given P did not converge
inline constexpr int kErrSatPNoConvergence = 144;
inline constexpr int kErrNoConvergence = 151;  // iteration failed to converge
// probable Type III mixture with no liquid solution
inline constexpr int kErrTypeIIINoLiquid = 156;
inline constexpr int kErrWrongInput = 159;  // wrong input value
// saturation iteration at given D did not converge
inline constexpr int kErrSatDNoConvergence = 160;
inline constexpr int kErrVaporFractionRange = 172;  // vapour fraction above 1 or below 0
inline constexpr int kErrNotImplemented = 175;      // method not yet implemented
// saturation iteration at given h did not converge
inline constexpr int kErrSatHNoConvergence = 181;
inline constexpr int kErrNoDerivative = 191;  // derivative not available
// saturation iteration at given s did not converge
inline constexpr int kErrSatSNoConvergence = 192;
inline constexpr int kErrTprhoBadPhase = 201;        // TPRHO called with kph <= 0
inline constexpr int kErrLiquidNoConvergence = 202;  // liquid density iteration did not converge
inline constexpr int kErrVaporNoConvergence = 203;   // vapour density iteration did not converge
// density or pressure not above zero: no solution
inline constexpr int kErrNotPositiveNoSolution = 207;
// single-phase iteration at given D did not converge
inline constexpr int kErrSinglePhaseDNoConvergence = 208;
inline constexpr int kErrDensityNoConvergence = 213;  // density iteration did not converge
// supercritical density iteration did not converge
inline constexpr int kErrSupercritDensityNoConvergence = 215;
inline constexpr int kErrBubbleNoConvergence = 223;    // bubble point calculation did not converge
inline constexpr int kErrDewNoConvergence = 224;       // dew point calculation did not converge
inline constexpr int kErrTwoPhaseNoConvergence = 226;  // 2-phase iteration did not converge
// 2-phase iteration did not converge; state next to a boundary, approximate
inline constexpr int kWarnTwoPhaseApprox = -226;
// no state at the given density has the value asked for
inline constexpr int kErrNoStateAtDensity = 227;
inline constexpr int kErrNotGivenBack = 228;  // the state found does not give back an input
// next to the estimated critical point: no equilibrium state
inline constexpr int kErrNotEquilibrium = 229;
inline constexpr int kErrAtCriticalPoint = 230;  // T and P at the estimated critical point
inline constexpr int kWarnPhaseUnknown = -235;   // saturation failed: phase unknown
inline constexpr int kErrNoLiquidRoot = 238;     // no root in the liquid phase
// two solutions; the higher density root returned
inline constexpr int kWarnHigherDensityRoot = -238;
// two solutions; the lower density root returned
inline constexpr int kWarnLowerDensityRoot = -239;
inline constexpr int kErrSinglePhaseNoConvergence = 248;  // single-phase iteration did not converge
inline constexpr int kErrHsTwoPhase = 260;                // h-s inputs two-phase or out of bounds
// mixture melting line not based on measurements
inline constexpr int kWarnMixMeltingEstimated = -271;
inline constexpr int kErrBelowCovolume = 290;  // V + vtrans < b
inline constexpr int kErrNoMixingRule = 301;   // mixing rule not found for a pair
// composition differs from the one of SATSPLN; estimates returned
inline constexpr int kErrSplineComposition = 311;
inline constexpr int kWarnSplineComposition = -311;  // composition differs from the one of SATSPLN
inline constexpr int kErrSumZero = 312;              // the mole fractions sum to zero
inline constexpr int kErrNoCritLineCoefs = 313;      // no coefficients for the critical line
// maybe no critical point; the maximum saturation temperature returned
inline constexpr int kErrNoCriticalPoint = 315;
// critical point estimated from the critical-line fits
inline constexpr int kWarnCritEstimated = -316;
// apparently Type III: no critical point, Tmax or Pmax found
inline constexpr int kErrTypeIIINoCritical = 317;
inline constexpr int kErrTypeIIIFits = 318;  // most likely Type III by the critical-line fits
// critical point taken from the predefined mixture file
inline constexpr int kWarnCritFromMixFile = -319;
inline constexpr int kErrNoSolution = 321;       // no solution
inline constexpr int kErrNoSplines = 331;        // splines not available for saturation
inline constexpr int kErrSatGuessNotInit = 332;  // SATGUESS called before its initialisation
inline constexpr int kErrSplineFailed = 355;     // spline routine failed
inline constexpr int kWarnMaxTUnknown = -361;    // maximum temperature not known
inline constexpr int kWarnMaxPUnknown = -362;    // maximum pressure not known
inline constexpr int kErrNoEquation = 501;       // equation not available
inline constexpr int kErrUnknownModel = 502;     // unknown model specified
// The integer insert of 501 whose text names the fluid (the extra insert) without a
// thermal-conductivity model.
inline constexpr int kNoConductivityModel = 1;
// two solutions; the higher pressure state returned
inline constexpr int kWarnHigherPressureRoot = -503;
inline constexpr int kErrUnknownModelType = 504;  // unknown model type specified
// invalid region for the reference fluid's viscosity
inline constexpr int kWarnEcsRefRegion = -508;
// pure fluid correlation out of range; the ECS method failed too
inline constexpr int kErrEcsFallback = 510;
inline constexpr int kErrRefFluidNoTransport = 512;  // reference fluid correlation not loaded
// no surface tension for mixtures with water or alcohols
inline constexpr int kErrSurfTenWater = 518;
inline constexpr int kErrNoTransport = 540;         // transport equations not available for a fluid
inline constexpr int kErrTransportWater = 541;      // no transport for mixtures above 5% water
inline constexpr int kErrTransportAlcohol = 542;    // no transport for mixtures with alcohols
inline constexpr int kErrEcsNested = 557;           // corresponding-states calls nested too deeply
inline constexpr int kWarnEcsNoConvergence = -558;  // conformal T and D did not converge
// pure fluid exactly at the critical point: conductivity infinite
inline constexpr int kWarnTcxAtCritical = -560;
inline constexpr int kErrTransportBadValue = 561;  // erroneous viscosity or conductivity
// mixture critical enhancement below zero, set to zero
inline constexpr int kWarnCritEnhancementNegative = -562;
inline constexpr int kErrInvalidInput = 601;     // invalid input
inline constexpr int kErrUnitUnavailable = 610;  // requested unit not available
// molar mass needed for the conversion, or input zero
inline constexpr int kErrUnitMolarMass = 611;
inline constexpr int kErrNoSavedData = 631;            // no data saved
inline constexpr int kErrSpinodalNoConvergence = 633;  // spinodal iteration did not converge
// spinodal not found; zero-curvature point returned
inline constexpr int kWarnSpinodalNotFound = -638;
inline constexpr int kErrNoHeatingValue = 662;  // heating values not available for all species
inline constexpr int kErrUnknownSpecies = 664;  // unknown species in a chemical formula
inline constexpr int kErrFormula = 665;         // error in a chemical formula
inline constexpr int kErrRpnSetup = 691;        // error in the setup of the reverse Polish equations
// state appears to be two-phase (700 to 720 of either sign)
inline constexpr int kWarnAppearsTwoPhase = 700;
inline constexpr int kErrVxInvalid = 801;  // invalid input to Veltrix
// the equation's maximum density not at the maximum P and T
inline constexpr int kWarnVxEosMax = -803;
inline constexpr int kErrComponentRange = 804;    // component number out of range
inline constexpr int kWarnComponentRange = -804;  // component number out of range
inline constexpr int kErrCompositionSum = 805;    // the composition does not sum to one
inline constexpr int kWarnVxNoOutput = -806;      // input string without an output string
inline constexpr int kWarnVxNoInput = -807;       // output string needs an input string
inline constexpr int kWarnVxFlagsFluid = -808;    // fluid strings sent while setting flags
inline constexpr int kErrAgaGergBoth = 809;       // AGA8 and GERG-2008 cannot both be active
// input property not defined for two-phase states
inline constexpr int kErrTwoPhaseUndefined = 810;
// input property not defined for two-phase states
inline constexpr int kWarnTwoPhaseUndefined = -810;
inline constexpr int kErrEnumUnknown = 811;   // input string not recognised
inline constexpr int kErrQualityBasis = 812;  // input code Q: mass or mole basis unclear
// composition differs from the predefined mixture's
inline constexpr int kErrPredefinedMixComposition = 813;
inline constexpr int kErrMixNoSum = 820;             // the mixture file's fractions have no positive sum
inline constexpr int kWarnTooManyInputs = -851;      // more inputs than the output array holds
inline constexpr int kWarnOutputsMisaligned = -852;  // extra properties in the output array
inline constexpr int kErrNotForMixtures = 854;       // properties not calculable for mixtures
inline constexpr int kErrObsoleteFileName = 901;     // file name no longer valid
inline constexpr int kErrPureFluidInUse = 902;       // a pure fluid in use; routine for mixtures only
inline constexpr int kErrKtvPair = 903;              // binary parameters for i = j or beyond the mixture
inline constexpr int kErrKtvOrder = 904;             // fluid order reversed from the binary-parameter file
inline constexpr int kErrFluidString = 906;          // error in the fluid string
inline constexpr int kErrOldBncFile = 907;           // old binary-parameter file
inline constexpr int kErrTr1Components = 908;        // model TR1 valid for ammonia + water only
inline constexpr int kErrHashLength = 911;           // hash number not eight characters long
inline constexpr int kWarnSetmodPending = -912;      // SETMOD's models active only after the next SETUP
inline constexpr int kErrNotFinite = 941;            // an input is NaN or infinite
inline constexpr int kErrTempNotAbove0 = 942;        // a temperature not above zero
inline constexpr int kErrBadComponent = 943;         // a component number outside the loaded system
inline constexpr int kErrNotAbove0 = 944;            // a pressure (or other input) not above zero
// state single phase: quality not calculated (ALLPROPS)
inline constexpr int kWarnSinglePhaseNoQuality = -998;

// From 100 up a code says the call gave no answer: its outputs are not to be used. Below 100
// (0, a warning, a range error of 1 to 99) its callers take the outputs. No code is 100.
inline constexpr int kNoAnswer = 100;
constexpr bool noAnswer(int code) { return code >= kNoAnswer; }

// Never recorded: the mark an estimator or inner solver returns for a result not to be trusted,
// so that its caller tries the next way; it does not leave the library.
inline constexpr int kErrPoorEstimate = 999;

}  // namespace veltrix
