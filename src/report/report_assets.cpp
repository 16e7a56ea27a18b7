/*
 * Supplies what the report's pages share: the list of Leaflet files to copy, a check that they are
 * installed, and the style sheet and script as text. The script puts the night class on the page
 * as soon as it runs; the rest waits for DOMContentLoaded, when it wires up the buttons, sortable
 * tables and filter, then draws the map from the JSON in the report-data element. Script and style
 * sheet meet in class names: lines carry path-centre, path-limit or path-sigma, and their colours
 * come from CSS variables, so switching to night recolours a map without redrawing it.
 */
#include "report/report_assets.hpp"

#include "platform/whole_file.hpp"

namespace zelmar::report {

namespace fs = std::filesystem;

std::vector<AssetCopy> leaflet_files(const fs::path& dir, const fs::path& copyright) {
    // The script looks for Leaflet's global L before it draws, so leaflet.js has to be loaded by
    // the time the page is ready; without it the tables and the night switch work and the map
    // stays empty. The report's style sheet sets the background of .leaflet-container with a
    // selector no stronger than the one in leaflet.css, so it has to be linked after leaflet.css
    // for its colour to win.
    std::vector<AssetCopy> files = {{dir / "leaflet.js", "assets/leaflet.js"}, {dir / "leaflet.css", "assets/leaflet.css"}};
    // The folder and the names are fixed from two sides. The script sets Leaflet's imagePath to
    // the assets prefix plus "images/", to which Leaflet adds the marker names, and leaflet.css
    // refers to the layers pictures in an images folder beside itself. Renaming or moving one of
    // them here would leave markers or controls without their picture. The -2x files are the ones
    // used on high-density screens. The place is built from a std::string because two character
    // pointers cannot be added.
    for (const char* image : {"marker-icon.png", "marker-icon-2x.png", "marker-shadow.png", "layers.png", "layers-2x.png"})
        files.push_back({dir / "images" / image, std::string("assets/images/") + image});
    files.push_back({copyright, "assets/leaflet-copyright.txt"});
    // The style sheet and script below are not in the list: they are compiled into the program, so
    // there is no installed file to look for.
    return files;
}

namespace {

// The fault of leaflet_fault in words, or empty.
std::string leaflet_fault_text(const std::vector<AssetCopy>& files) {
    // Goes in list order and stops at the first missing file: with both leaflet.js and a marker
    // picture gone, only leaflet.js is named. One name is enough, as the remedy is the same for
    // each. An empty list has no fault.
    for (const AssetCopy& f : files) {
        // Links are followed, so a link to an installed file counts as present, while a dangling
        // link or a directory does not. Only presence is tested; whether the bytes can be read
        // shows when the file is copied.
        if (!platform::is_file(f.from))
            return "the map library Leaflet is not installed: there is no " + f.from.string() +
                   " (Debian's package libjs-leaflet; tools/install-deps.sh installs it)";
    }
    return {};
}

}  // namespace

// Takes the finished list rather than the directory, so a caller can check exactly the files it is
// going to copy, and do so before any work on the report has begun.
platform::Failure leaflet_fault(const std::vector<AssetCopy>& files) {
    // Not const, so that the text can be moved into the Failure instead of copied.
    std::string fault = leaflet_fault_text(files);
    // An empty text means every file was found and becomes a Failure that states nothing. The test
    // for empty comes before the move, which leaves the string's contents unspecified.
    return fault.empty() ? platform::Failure() : platform::Failure::stated(std::move(fault));
}

// Light by day; red on black at night, so that the eye stays dark-adapted at the telescope.
const char* const kReportStyle = R"css(/* zelmar3 report */
:root {
  --bg: #fff; --fg: #111; --muted: #555; --rule: #ccc; --link: #0645ad; --head: #eef2f5;
  --stripe: #f7f9fb; --map: #dce9f3; --coast: #2f4a5f; --border: #8aa0b0;
  --centre: #0a8a0a; --limit: #1f4fd6; --sigma: #d01010; --inside: #0a6a0a;
}
html.night {
  --bg: #000; --fg: #e00; --muted: #a00; --rule: #500; --link: #f44; --head: #180000;
  --stripe: #0c0000; --map: #000; --coast: #900; --border: #500;
  --centre: #f00; --limit: #b00; --sigma: #700; --inside: #f00;
}
* { box-sizing: border-box; }
html { background: var(--bg); color: var(--fg); }
body { margin: 0; font: 16px/1.45 system-ui, "DejaVu Sans", sans-serif; background: var(--bg); color: var(--fg); }
a { color: var(--link); }
header.bar { display: flex; gap: 1em; align-items: center; justify-content: space-between; padding: .5em 1em;
  border-bottom: 1px solid var(--rule); background: var(--head); position: sticky; top: 0; z-index: 2000; }
header.bar .here { font-weight: 600; }
button { font: inherit; color: var(--fg); background: var(--bg); border: 1px solid var(--rule); border-radius: 4px;
  padding: .25em .7em; cursor: pointer; }
button[aria-pressed="true"] { background: var(--head); }
main { max-width: 78em; margin: 0 auto; padding: 0 1em 2em; }
h1 { font-size: 1.45em; margin: .7em 0 .2em; }
h2 { font-size: 1.15em; margin: 1.4em 0 .4em; }
p.lead, .muted { color: var(--muted); }
.map { height: 26em; max-height: 70vh; background: var(--map); border: 1px solid var(--rule); margin: .5em 0 1em; }
.leaflet-container { background: var(--map); }
.map-coast { stroke: var(--coast); fill: none; }
.map-border { stroke: var(--border); fill: none; }
.path-centre { stroke: var(--centre); }
.path-limit { stroke: var(--limit); }
.path-sigma { stroke: var(--sigma); }
.path-ca { stroke: var(--centre); fill: var(--centre); }
.table-wrap { overflow-x: auto; -webkit-overflow-scrolling: touch; border: 1px solid var(--rule); }
table { border-collapse: collapse; font-size: .92em; width: 100%; }
th, td { padding: .3em .55em; border-bottom: 1px solid var(--rule); text-align: left; white-space: nowrap; vertical-align: top; }
td.num, th.num { text-align: right; }
thead th { background: var(--head); position: sticky; top: 0; }
tbody tr:nth-child(even) { background: var(--stripe); }
th button { border: 0; padding: 0; background: none; font-weight: 600; color: var(--fg); }
th[aria-sort="ascending"] button::after { content: " \25B2"; }
th[aria-sort="descending"] button::after { content: " \25BC"; }
td.yes { color: var(--inside); font-weight: 600; }
.tools { display: flex; flex-wrap: wrap; gap: .5em 1em; align-items: center; margin: .5em 0; }
.tools input { font: inherit; padding: .25em .5em; min-width: 18em; color: var(--fg); background: var(--bg);
  border: 1px solid var(--rule); border-radius: 4px; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: .15em 1em; margin: .5em 0; }
dl.facts dt { color: var(--muted); }
dl.facts dd { margin: 0; }
ul.files { padding-left: 1.2em; }
.pictures { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }
.pictures figure { margin: 0; }
.pictures img.plot { width: 640px; max-width: 100%; height: auto; image-rendering: pixelated; border: 1px solid var(--rule); }
.finder { overflow: hidden; border: 1px solid var(--rule); }
.finder img { display: block; image-rendering: pixelated; max-width: none; }
figcaption { color: var(--muted); font-size: .9em; }
html.night img { filter: grayscale(1) sepia(1) hue-rotate(-35deg) saturate(9) brightness(.75); }
html.night .leaflet-bar a, html.night .leaflet-control-scale-line { background: #100; color: var(--fg); border-color: var(--rule); }
html.night .leaflet-popup-content-wrapper, html.night .leaflet-popup-tip, html.night .leaflet-tooltip {
  background: #100; color: var(--fg); border-color: var(--rule); }
@media (max-width: 40em) {
  body { font-size: 15px; }
  main { padding: 0 .5em 2em; }
  .map { height: 20em; }
}
)css";

// Night switch, sorting by a column, the text filter, and the maps (Leaflet, SVG lines).
const char* const kReportScript = R"js(// zelmar3 report: the night switch, sorting and filtering of tables, and the maps.
(function () {
  'use strict';
  var NIGHT = 'zelmar3-report-night';

  function storedNight() {
    try { return window.localStorage.getItem(NIGHT) === '1'; } catch (e) { return false; }
  }
  // Set before the page is drawn, so that a night page never flashes white.
  if (storedNight()) document.documentElement.classList.add('night');

  function setNight(on, button) {
    document.documentElement.classList.toggle('night', on);
    if (button) button.setAttribute('aria-pressed', on ? 'true' : 'false');
    try { window.localStorage.setItem(NIGHT, on ? '1' : '0'); } catch (e) { /* a browser without storage */ }
  }

  // The value a cell sorts by: its data-v, else its text.
  function sortValue(cell, numeric) {
    var v = cell.hasAttribute('data-v') ? cell.getAttribute('data-v') : cell.textContent.trim();
    if (!numeric) return v.toLowerCase();
    var n = parseFloat(v);
    return isNaN(n) ? null : n;
  }

  // Sorts the rows of a table by column `col`; a second click on the same column reverses.
  // Empty cells go last either way; equal ones keep their order.
  function sortTable(table, col) {
    var th = table.tHead.rows[0].cells[col];
    var numeric = th.getAttribute('data-type') === 'num';
    var dir = th.getAttribute('aria-sort') === 'ascending' ? -1 : 1;
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (h) { h.removeAttribute('aria-sort'); });
    var body = table.tBodies[0];
    var keyed = Array.prototype.map.call(body.rows, function (row, i) {
      return { row: row, i: i, v: sortValue(row.cells[col], numeric) };
    });
    keyed.sort(function (a, b) {
      if (a.v === null || b.v === null) return a.v === b.v ? a.i - b.i : (a.v === null ? 1 : -1);
      var c = numeric ? a.v - b.v : a.v.localeCompare(b.v);
      return c !== 0 ? c * dir : a.i - b.i;
    });
    keyed.forEach(function (k) { body.appendChild(k.row); });
    th.setAttribute('aria-sort', dir === 1 ? 'ascending' : 'descending');
  }

  function makeSortable(table) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, col) {
      var button = th.querySelector('button');
      if (button) button.addEventListener('click', function () { sortTable(table, col); });
    });
  }

  // Rows that hold every word typed (in any column) stay; the others are hidden.
  function makeFilter(input, table, count) {
    var rows = table.tBodies[0].rows;
    function apply() {
      var words = input.value.toLowerCase().split(/\s+/).filter(function (w) { return w.length > 0; });
      var shown = 0;
      Array.prototype.forEach.call(rows, function (row) {
        var text = row.textContent.toLowerCase();
        var keep = words.every(function (w) { return text.indexOf(w) >= 0; });
        row.hidden = !keep;
        if (keep) shown++;
      });
      if (count) count.textContent = shown + ' of ' + rows.length + (rows.length === 1 ? ' row' : ' rows');
    }
    input.addEventListener('input', apply);
    apply();
  }

  function lineClass(name) {
    if (/sigma/.test(name)) return 'path-sigma';
    if (/limit/.test(name)) return 'path-limit';
    return 'path-centre';
  }

  function drawMap(element, data) {
    var map = L.map(element, { attributionControl: false, zoomSnap: 0.5, minZoom: 1, maxZoom: 12, worldCopyJump: false });
    // The view first: Leaflet places its lines against it.
    map.setView([20, 0], 1);
    L.control.scale({ imperial: false }).addTo(map);
    if (window.zelmarWorldMap) {
      L.geoJSON(window.zelmarWorldMap, {
        interactive: false,
        style: function (f) {
          var border = f.properties.kind === 'border';
          return { className: border ? 'map-border' : 'map-coast', weight: border ? 0.7 : 1.1, opacity: 1 };
        }
      }).addTo(map);
    }
    var bounds = L.latLngBounds([]);
    if (data.paths) {
      var paths = L.geoJSON(data.paths, {
        style: function (f) {
          if (f.geometry.type === 'Point') return { className: 'path-ca', weight: 2, opacity: 1 };
          var cls = lineClass(f.properties.line || '');
          return { className: cls, weight: cls === 'path-centre' ? 3 : 2, opacity: 1,
                   dashArray: cls === 'path-sigma' ? '6 5' : null };
        },
        pointToLayer: function (f, at) { return L.circleMarker(at, { radius: 5, className: 'path-ca', fillOpacity: 1 }); },
        onEachFeature: function (f, layer) {
          var p = f.properties;
          var text = p.line + (p.ut_start ? ', ' + p.ut_start + ' to ' + p.ut_end + ' U.T.' : p.ut ? ', ' + p.ut + ' U.T.' : '');
          layer.bindTooltip(text, { sticky: true });
        }
      }).addTo(map);
      if (paths.getLayers().length) bounds.extend(paths.getBounds());
    }
    (data.events || []).forEach(function (ev) {
      ev.lines.forEach(function (run) {
        var line = L.polyline(run.map(function (p) { return [p[1], p[0]]; }), { className: 'path-centre', weight: 2.5, opacity: 1 });
        line.bindTooltip(ev.title, { sticky: true });
        line.on('click', function () { window.location.href = ev.href; });
        line.addTo(map);
        bounds.extend(line.getBounds());
      });
    });
    (data.stations || []).forEach(function (s) {
      var marker = L.marker([s.lat, s.lon], { title: s.name, alt: s.name, keyboard: true });
      marker.bindPopup('<b>' + escapeHtml(s.name) + '</b>' + (s.text ? '<br>' + escapeHtml(s.text) : ''));
      marker.addTo(map);
      bounds.extend(marker.getLatLng());
    });
    if (bounds.isValid() && data.kind === 'event') map.fitBounds(bounds.pad(0.15), { maxZoom: 6 });
    else map.fitBounds([[-60, -180], [78, 180]]);
  }

  function escapeHtml(text) {
    return String(text).replace(/[&<>"]/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c];
    });
  }

  document.addEventListener('DOMContentLoaded', function () {
    var button = document.getElementById('night');
    if (button) {
      button.setAttribute('aria-pressed', document.documentElement.classList.contains('night') ? 'true' : 'false');
      button.addEventListener('click', function () {
        setNight(!document.documentElement.classList.contains('night'), button);
      });
    }
    Array.prototype.forEach.call(document.querySelectorAll('table.sortable'), makeSortable);
    var filter = document.getElementById('filter');
    var events = document.getElementById('events');
    if (filter && events) makeFilter(filter, events, document.getElementById('shown'));

    var source = document.getElementById('report-data');
    var element = document.getElementById('map');
    if (source && element && window.L) {
      var assets = document.body.getAttribute('data-assets') || 'assets/';
      L.Icon.Default.prototype.options.imagePath = assets + 'images/';
      drawMap(element, JSON.parse(source.textContent));
    }
  });
})();
)js";

}  // namespace zelmar::report
