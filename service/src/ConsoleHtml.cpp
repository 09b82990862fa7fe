/*
 * Turns plain values into pieces of HTML and SVG text that page code joins into whole pages.
 * Titles, labels, states and other texts pass through Esc on their way into markup, whole numbers
 * and gold get their thousands commas from Grouped, and times are written in UTC by Format. The
 * functions keep no state of their own and can be called in any order. The class names they write
 * have to match the selectors in StyleSheet, and Script works on forms and buttons that carry
 * particular names and attributes.
 */
#include "service/src/ConsoleHtml.h"

#include "service/src/EconomyRules.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace service::html {

// One pass over the bytes, so the ampersand of an entity just written is not escaped a second
// time. Text must come in raw: escaping it twice turns "&lt;" into "&amp;lt;", which the reader
// then sees as an entity. Both quote characters are covered, so the result fits inside an
// attribute with either kind of quotes. Bytes of multi-byte UTF-8 characters match none of the
// cases and pass unchanged.
std::string Esc(std::string_view text) {
    std::string out;
    // Exact when nothing needs escaping; with entities the string grows past it by itself.
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

namespace {

// The pattern decides the length and has to fit the 40 bytes with its closing zero, because
// strftime's result is not checked. The longest pattern used here gives 16 characters for a
// four-digit year.
std::string Format(int64_t seconds, const char* pattern) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, where gmtime would share one static buffer between
    // the threads that build pages.
    gmtime_r(&t, &utc);
    char text[40];
    std::strftime(text, sizeof text, pattern, &utc);
    return text;
}

// Builds the result from the last digit to the first, so the groups of three are counted from the
// right: "1234567" becomes "1,234,567". It expects digits alone. A sign would be counted as a
// digit and "-123" would come out as "-,123", which is why Gold and Count take the sign off first.
std::string Grouped(std::string digits) {
    std::string out;
    int n = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // The test for n keeps a comma from being put after the last digit, since 0 is divisible
        // by 3 too. The comma goes in before the fourth digit, not after the third, so "123" gets
        // none.
        if (n && n % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++n;
    }
    return out;
}

}  // namespace

std::string Time(int64_t seconds) {
    return Format(seconds, "%Y-%m-%d %H:%M");
}

std::string Date(int64_t seconds) {
    return Format(seconds, "%Y-%m-%d");
}

// Shows at most the two largest units and drops the rest without rounding. For 273900 seconds that
// is 3 days, 4 hours and 5 minutes, shown as "3 d 4 h"; 7500 gives "2 h 5 min" and 59 gives "59
// s".
std::string Span(int64_t seconds) {
    // A moment slightly ahead of the clock shows as "0 s" and not as a negative span.
    if (seconds < 0) seconds = 0;
    int64_t days = seconds / 86400, hours = seconds % 86400 / 3600, minutes = seconds % 3600 / 60;
    if (days > 0) return std::to_string(days) + " d " + std::to_string(hours) + " h";
    if (hours > 0) return std::to_string(hours) + " h " + std::to_string(minutes) + " min";
    if (minutes > 0) return std::to_string(minutes) + " min";
    return std::to_string(seconds) + " s";
}

// The sign is set aside, the whole part before the point is grouped, and the point with the
// decimals is put back as it was. With "-123450" cents, a FormatGold text of "1234.50" becomes
// "-1,234.50". The text must contain a point, because substr throws when it is given the position
// of one that was not found.
std::string Gold(int64_t cents) {
    std::string plain = EconomyRules::FormatGold(cents < 0 ? -cents : cents);
    size_t point = plain.find('.');
    std::string out = cents < 0 ? "-" : "";
    return out + Grouped(plain.substr(0, point)) + plain.substr(point);
}

// The sign is added after grouping, so -1234 becomes "-1,234" and -123 stays "-123".
std::string Count(int64_t n) {
    std::string out = n < 0 ? "-" : "";
    return out + Grouped(std::to_string(n < 0 ? -n : n));
}

// Cuts the raw text first and escapes afterwards; the other way round, the cut could fall in the
// middle of an entity. A text of exactly 12 characters is shown whole, without the ellipsis.
std::string Short(std::string_view uuid) {
    return uuid.size() > 12 ? Esc(uuid.substr(0, 12)) + "&hellip;" : Esc(uuid);
}

// The state is used twice, as the end of the class name and as the visible text. The style sheet
// has colours for held, paid, approved, rejected and requested; another state still shows, but
// with the plain badge look. The capital first letter comes from the style sheet as well.
std::string StateBadge(std::string_view state) {
    return "<span class=\"badge badge-" + Esc(state) + "\">" + Esc(state) + "</span>";
}

// The kind selects the colours through the class name, so a new kind needs its own "pill-" rule in
// StyleSheet.
std::string Pill(std::string_view text, std::string_view kind) {
    return "<span class=\"pill pill-" + Esc(kind) + "\">" + Esc(text) + "</span>";
}

// Draws in units of the viewBox; the style sheet then stretches the chart to the width of its
// container. An empty list still gives the title, "max 0" and the axis. Labels may be fewer than
// the values: a bar without one shows its number alone.
std::string BarChart(const std::vector<int64_t>& values, const std::vector<std::string>& labels,
                     std::string_view title, std::string_view colour, int width, int height) {
    // Space above the bars for the title and the "max" note, and below them for the labels. A
    // height of 120 leaves 80 units for the bars, so the height has to be above 40 for them to
    // show.
    const int top = 22, bottom = 18;
    // max_element must not be dereferenced for an empty list, hence the 0.
    int64_t most = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" role=\"img\" aria-label=\"" + Esc(title) + "\">";
    svg += "<text x=\"0\" y=\"13\" class=\"chart-title\">" + Esc(title) + "</text>";
    // Anchored at its end on the right edge, so a longer number grows to the left and stays inside
    // the chart.
    svg += "<text x=\"" + std::to_string(width) +
           "\" y=\"13\" text-anchor=\"end\" class=\"chart-note\">max " + Count(most) + "</text>";
    int plot = height - top - bottom;
    svg += "<line x1=\"0\" x2=\"" + std::to_string(width) + "\" y1=\"" + std::to_string(top + plot) +
           "\" y2=\"" + std::to_string(top + plot) + "\" class=\"chart-axis\"/>";
    size_t n = values.size();
    if (n > 0) {
        double step = double(width) / double(n);
        // The gap between bars is a quarter of a step but at most 4 units, and a bar is never
        // thinner than 1. With a width of 600, 30 values give steps of 20 and bars of 16, while
        // 300 values give steps of 2 and bars of 1.5.
        double bar = std::max(1.0, step - std::min(4.0, step * 0.25));
        for (size_t i = 0; i < n; ++i) {
            // The highest value fills the whole plot and the others are in proportion to it: 5 of
            // 10 on a plot of 80 is 40 high. The test for most avoids a division by zero when
            // every value is 0.
            double h = most > 0 ? double(plot) * double(values[i]) / double(most) : 0;
            // Keeps a small count visible beside a very large one: 1 of 1000 on a plot of 80 would
            // be only 0.08 high.
            if (values[i] > 0) h = std::max(h, 1.5);
            char rect[200];
            // SVG measures y downwards, so the top of a bar is the axis minus its height. The
            // colour is printed with an explicit length because a string_view need not end in a
            // zero.
            std::snprintf(
                rect, sizeof rect,
                "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"1.5\" fill=\"%.*s\">",
                double(i) * step + (step - bar) / 2, double(top + plot) - h, bar, h,
                static_cast<int>(colour.size()), colour.data());
            svg += rect;
            // The title sits inside the rect, where browsers show it as the bar's tooltip; that is
            // why the rect above is left open.
            svg += "<title>" + (i < labels.size() ? Esc(labels[i]) + ": " : "") + Count(values[i]) +
                   "</title></rect>";
        }
        // Just three labels, so they do not run into each other. For 30 values they belong to bars
        // 0, 15 and 29.
        for (size_t i : {size_t(0), n / 2, n - 1}) {
            if (i >= labels.size()) continue;
            const char* anchor = i == 0 ? "start" : i == n - 1 ? "end" : "middle";
            // The outer labels are pinned to the chart's edges and grow inwards, and the middle
            // one is centred under its bar. With steps of 20, bar 15 has its label at 15.5 * 20 =
            // 310.
            double x = i == 0 ? 0 : i == n - 1 ? double(width) : (double(i) + 0.5) * step;
            char text[80];
            std::snprintf(text, sizeof text,
                          "<text x=\"%.1f\" y=\"%d\" text-anchor=\"%s\" class=\"chart-note\">", x, height - 4,
                          anchor);
            svg += text + Esc(labels[i]) + "</text>";
        }
    }
    return svg + "</svg>";
}

// A single value or none gives an empty svg of the same size, so table rows keep their layout.
std::string Sparkline(const std::vector<int64_t>& values, int width, int height) {
    std::string svg = "<svg class=\"spark\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\">";
    int64_t most = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    if (values.size() > 1) {
        std::string points;
        for (size_t i = 0; i < values.size(); ++i) {
            char point[48];
            // Leaves 2 units free at the top and bottom so that the stroke is not cut off. With a
            // height of 20, the highest value lies at 18 - 16 = 2 and a zero at 18; when nothing
            // is above zero the line runs flat along the bottom.
            double y = most > 0 ? double(height - 2) - double(height - 4) * double(values[i]) / double(most)
                                : double(height - 2);
            // The first point is at x = 0 and the last at width - 1. The division by size - 1 is
            // why at least two values are required.
            std::snprintf(point, sizeof point, "%s%.1f,%.1f", i ? " " : "",
                          double(width - 1) * double(i) / double(values.size() - 1), y);
            points += point;
        }
        svg += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"#2563eb\" stroke-width=\"1.5\"/>";
    }
    return svg + "</svg>";
}

// Served as a file of its own because the console's security policy allows styles only from its
// own address, not inside the page. The "css" in the raw string's delimiters lets the text contain
// quotes and brackets freely.
const char* StyleSheet() {
    return R"css(:root {
  --ink: #1d2433; --muted: #5f6b7d; --line: #e3e7ee; --ground: #f4f6f9; --card: #ffffff;
  --blue: #2563eb; --green: #15803d; --amber: #b45309; --red: #b91c1c; --grey: #64748b;
}
* { box-sizing: border-box; }
body { margin: 0; background: var(--ground); color: var(--ink);
  font: 14px/1.45 system-ui, -apple-system, "Segoe UI", "Noto Sans", Roboto, sans-serif; }
a { color: var(--blue); text-decoration: none; }
a:hover { text-decoration: underline; }
header.top { background: #111827; color: #e5e7eb; }
header.top .bar { max-width: 1240px; margin: 0 auto; padding: 0 24px; height: 52px;
  display: flex; align-items: center; gap: 28px; }
header.top .brand { font-weight: 650; color: #fff; letter-spacing: .2px; white-space: nowrap; }
header.top .brand small { color: #9ca3af; font-weight: 500; margin-left: 6px; }
header.top nav { display: flex; gap: 4px; flex: 1; }
header.top nav a { color: #cbd5e1; padding: 6px 12px; border-radius: 6px; }
header.top nav a:hover { background: #1f2937; color: #fff; text-decoration: none; }
header.top nav a.here { background: #374151; color: #fff; }
header.top .who { display: flex; align-items: center; gap: 10px; color: #9ca3af; white-space: nowrap; }
header.top .who strong { color: #e5e7eb; font-weight: 600; }
header.top .who form { margin: 0; }
header.top .who button { background: transparent; color: #cbd5e1; border: 1px solid #4b5563; padding: 4px 10px; }
main { max-width: 1240px; margin: 0 auto; padding: 24px; }
h1 { font-size: 22px; margin: 4px 0 18px; font-weight: 650; }
h1 .sub { color: var(--muted); font-weight: 500; font-size: 15px; margin-left: 8px; }
h2 { font-size: 15px; margin: 0 0 12px; font-weight: 650; }
.card { background: var(--card); border: 1px solid var(--line); border-radius: 10px; padding: 18px 20px;
  margin-bottom: 18px; box-shadow: 0 1px 2px rgba(16, 24, 40, .04); }
.grid { display: grid; grid-template-columns: repeat(auto-fit, minmax(320px, 1fr)); gap: 18px; }
.grid .card { margin-bottom: 0; }
.grid.two { grid-template-columns: repeat(2, minmax(0, 1fr)); }
.cols { display: grid; grid-template-columns: 2fr 1fr; gap: 18px; align-items: start; }
table { width: 100%; border-collapse: collapse; }
th { text-align: left; font-size: 12px; text-transform: uppercase; letter-spacing: .04em; color: var(--muted);
  font-weight: 600; padding: 8px 10px; border-bottom: 1px solid var(--line); white-space: nowrap; }
td { padding: 9px 10px; border-bottom: 1px solid var(--line); vertical-align: top; }
tr:last-child td { border-bottom: 0; }
tbody tr:hover td { background: #f8fafc; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; }
td.when { white-space: nowrap; font-variant-numeric: tabular-nums; }
td.when .muted { font-size: 12.5px; }
.mono { font-family: ui-monospace, "Noto Sans Mono", Menlo, monospace; font-size: 12.5px; }
.muted { color: var(--muted); }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: 6px 18px; margin: 0; }
dl.facts dt { color: var(--muted); }
dl.facts dd { margin: 0; }
.badge { display: inline-block; padding: 1px 9px; border-radius: 999px; font-size: 12px; font-weight: 600;
  border: 1px solid transparent; text-transform: capitalize; }
.badge-held { background: #fff4e0; color: var(--amber); border-color: #f7d9a8; }
.badge-paid { background: #e8f6ec; color: var(--green); border-color: #bfe5cb; }
.badge-approved { background: #e8efff; color: var(--blue); border-color: #c3d4fb; }
.badge-rejected { background: #fdecec; color: var(--red); border-color: #f5c2c2; }
.badge-requested { background: #eef1f5; color: var(--grey); border-color: #d7dde6; }
.pill { display: inline-block; margin: 0 4px 4px 0; padding: 2px 8px; border-radius: 6px; font-size: 12.5px; }
.pill-risk { background: #fff4e0; color: #8a4b0a; border: 1px solid #f7d9a8; }
.pill-near { background: #f1f5f9; color: #475569; border: 1px solid #dbe2ea; }
.pill-plain { background: #eef2ff; color: #3730a3; border: 1px solid #d8dcfb; }
.tabs { display: flex; gap: 6px; margin-bottom: 14px; flex-wrap: wrap; }
.tabs a { padding: 6px 12px; border-radius: 8px; color: var(--ink); border: 1px solid var(--line);
  background: var(--card); }
.tabs a.here { background: var(--ink); color: #fff; border-color: var(--ink); }
.tabs a .n { color: var(--muted); margin-left: 6px; font-variant-numeric: tabular-nums; }
.tabs a.here .n { color: #cbd5e1; }
.figures { display: grid; grid-template-columns: repeat(auto-fit, minmax(150px, 1fr)); gap: 12px; margin-bottom: 18px; }
.figures.four { grid-template-columns: repeat(4, minmax(0, 1fr)); }
.figure { background: var(--card); border: 1px solid var(--line); border-radius: 10px; padding: 14px 16px; }
.figure .label { color: var(--muted); font-size: 12px; text-transform: uppercase; letter-spacing: .04em; }
.figure .value { font-size: 24px; font-weight: 650; margin-top: 2px; font-variant-numeric: tabular-nums; }
.figure .note { color: var(--muted); font-size: 12.5px; }
svg.chart { width: 100%; height: auto; display: block; }
svg.chart .chart-title { font-size: 12px; font-weight: 600; fill: var(--ink); }
svg.chart .chart-note { font-size: 11px; fill: var(--muted); }
svg.chart .chart-axis { stroke: var(--line); }
svg.spark { display: block; }
label { display: block; font-weight: 600; margin-bottom: 4px; }
input[type=text], input[type=password], input[type=search], input[type=number], textarea, select {
  width: 100%; padding: 8px 10px; border: 1px solid #cfd6e0; border-radius: 7px; font: inherit; background: #fff; }
input:focus, textarea:focus { outline: 2px solid #bfd3fe; border-color: var(--blue); }
textarea { min-height: 64px; resize: vertical; }
button, .button { display: inline-block; font: inherit; font-weight: 600; padding: 8px 16px; border-radius: 7px;
  border: 1px solid var(--blue); background: var(--blue); color: #fff; cursor: pointer; }
button:disabled { opacity: .45; cursor: not-allowed; }
button.approve { background: var(--green); border-color: var(--green); }
button.hold { background: #fff; color: var(--amber); border-color: #e9b872; }
button.reject { background: #fff; color: var(--red); border-color: #eaa3a3; }
button.quiet { background: #fff; color: var(--ink); border-color: #cfd6e0; }
.actions { display: flex; gap: 10px; margin-top: 12px; flex-wrap: wrap; }
.notice { padding: 10px 14px; border-radius: 8px; margin-bottom: 16px; border: 1px solid; }
.notice.ok { background: #ecfdf3; border-color: #bfe5cb; color: #14532d; }
.notice.bad { background: #fdecec; border-color: #f5c2c2; color: #7f1d1d; }
.notice.info { background: #eef4ff; border-color: #c3d4fb; color: #1e3a8a; }
.search { display: flex; gap: 10px; max-width: 560px; }
.pager { margin-top: 12px; }
.signin { max-width: 380px; margin: 12vh auto 0; }
.signin .brand { font-size: 20px; font-weight: 650; margin-bottom: 4px; }
.signin .card { padding: 24px; }
.signin .field { margin-bottom: 14px; }
.settings fieldset { border: 0; padding: 0; margin: 0; }
.settings .rows { display: grid; grid-template-columns: repeat(auto-fill, minmax(250px, 1fr)); gap: 12px 18px; }
.settings .row label { font-weight: 500; font-size: 12.5px; overflow-wrap: anywhere; }
.settings .row .was { color: var(--muted); font-size: 12px; }
.settings .row.changed input { border-color: var(--amber); background: #fffaf0; }
.settings .bar { padding: 4px 0 18px; display: flex; gap: 12px; align-items: center; }
.forecast td.moved { color: var(--amber); font-weight: 650; }
)css";
}

// The script looks for its elements as soon as it runs, so the page must have them parsed by then.
// It keeps the field values found at load and enables "Save" only while the form still equals them
// and carries a prediction's digest. That is a help to the operator, not the rule itself: the
// server compares the digest again before it saves.
const char* Script() {
    return R"js('use strict';
// Asks before a decision that cannot be taken back.
document.querySelectorAll('button[data-confirm]').forEach(function (b) {
  b.addEventListener('click', function (e) { if (!window.confirm(b.dataset.confirm)) e.preventDefault(); });
});
// The settings form: marks what differs from the saved values, and keeps "Save" off until the
// prediction shown is the one for the values in the form.
(function () {
  var form = document.querySelector('form.settings');
  if (!form) return;
  var saves = form.querySelectorAll('button[value=save]');
  var predicted = form.querySelector('input[name=predicted]');
  var hints = form.querySelectorAll('.hint');
  function values() {
    return Array.prototype.map.call(form.querySelectorAll('.row input'), function (i) {
      return i.name + '=' + (i.type === 'checkbox' ? (i.checked ? 'on' : '') : i.value);
    }).join('&');
  }
  var shown = values();
  function update() {
    form.querySelectorAll('.row').forEach(function (row) {
      var i = row.querySelector('input');
      var now = i.type === 'checkbox' ? (i.checked ? 'true' : 'false') : i.value;
      row.classList.toggle('changed', now !== row.dataset.saved);
    });
    if (saves.length && predicted) {
      var fresh = predicted.value !== '' && values() === shown;
      saves.forEach(function (b) { b.disabled = !fresh; });
      hints.forEach(function (h) {
        h.textContent = fresh ? 'The prediction above is for these values.'
                              : 'Predict first: saving needs the prediction for the values in the form.';
      });
    }
  }
  form.addEventListener('input', update);
  update();
})();
)js";
}

}  // namespace service::html
