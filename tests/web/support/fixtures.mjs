// A station's state as a publisher sends it (the demo flight's unit on its first leg),
// to change field by field.

export const LEGS = [
  { ident: 'EGLL', name: 'LONDON HEATHROW', lat: 51.4775, lon: -0.4613333333333333 },
  { ident: 'LFPG', name: 'PARIS CH DE GAULLE', lat: 49.00966666666667, lon: 2.547833333333333 },
  { ident: 'LFLL', name: 'LYON SAINT EXUPERY', lat: 45.72583333333333, lon: 5.081111111111111 },
  { ident: 'LSGG', name: 'GENEVA COINTRIN', lat: 46.23833333333333, lon: 6.108888888888889 },
  { ident: 'LSZH', name: 'ZURICH', lat: 47.46472222222222, lon: 8.549166666666667 },
  { ident: 'EDDM', name: 'MUNICH', lat: 48.35388888888889, lon: 11.786111111111111 },
];

export function makeState(station, over = {}) {
  return {
    v: 1, station, seq: 6, time: Date.now(), unit: 'online', model: 1,
    position: { lat: 51.199994600942134, lon: -0.9891299884080266 }, heading: 90,
    track: 89.99928072434284, altitude: 9000, groundSpeed: 250, desiredTrack: 49,
    commandedHeading: 49, coupled: false, windCorrected: false, windWarning: false,
    powerFailed: false, program: { checksum: 1610164, legCount: 6 },
    activeLeg: { ...LEGS[0], index: 0, distanceNm: 25.875009115647792, eta: { hours: 0, minutes: 6 } },
    legs: LEGS,
    ...over,
  };
}
