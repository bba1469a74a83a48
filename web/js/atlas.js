// Land, coastlines and country borders from the world atlas (TopoJSON): the 1:110m
// file at once, the 1:50m file only when the map is first zoomed in closely enough.
// Each land polygon keeps its bounds so a view can skip what lies far outside it.

const FILES = { 110: 'data/countries-110m.json', 50: 'data/countries-50m.json' };

const loaded = {};
const loading = {};

function prepare(topo) {
  const land = topojson.feature(topo, topo.objects.land);
  const polygons = [];
  for (const f of land.features ?? [land]) {
    const g = f.geometry;
    if (!g) continue;
    const parts = g.type === 'MultiPolygon' ? g.coordinates : [g.coordinates];
    for (const coords of parts) {
      const poly = { type: 'Polygon', coordinates: coords };
      polygons.push({ geo: poly, bounds: d3.geoBounds(poly) });
    }
  }
  return {
    polygons,
    coast: topojson.mesh(topo, topo.objects.land),
    borders: topojson.mesh(topo, topo.objects.countries, (a, b) => a !== b),
  };
}

// The atlas at a resolution if loaded; otherwise starts loading it and calls
// onLoad when done.
export function atlas(res, onLoad) {
  if (loaded[res]) return loaded[res];
  if (!loading[res]) {
    loading[res] = fetch(FILES[res])
      .then((r) => {
        if (!r.ok) throw new Error(`${FILES[res]}: HTTP ${r.status}`);
        return r.json();
      })
      .then((topo) => {
        loaded[res] = prepare(topo);
        onLoad(res);
      })
      .catch((e) => {
        console.warn('tervane: no land drawn:', e.message);
      });
  }
  return null;
}
