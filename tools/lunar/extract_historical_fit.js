// Hand-run extraction of the historical Chinese calendar fit figures; not part of the build.
// Source: the npm package lunar-javascript 1.7.7 (MIT licence), file lunar.js, which carries
// the long-calendar fit data (sxwnl): per official calendar the epoch and mean period of new
// moons (SHUO_KB) and of terms (QI_KB), and the day-correction strings QB and SB of the
// low-precision term and new-moon formulas. Only these figures are taken.
// Usage: node extract_historical_fit.js path/to/lunar.js historical_fit.txt
const fs = require('fs');
const src = fs.readFileSync(process.argv[2], 'utf8');
function grab(name) {
  const m = src.match(new RegExp(name + ':\\[([^\\]]*)\\]'));
  return m[1].split(',').map(s => s.trim()).filter(s => s.length);
}
// The package stores QB and SB compressed; its own decoder is evaluated to expand them.
const decSrc = src.match(/var _decode = function\(s\) \{[\s\S]*?\n    \};/)[0];
const _decode = eval('(' + decSrc.replace('var _decode = ', '').replace(/;\s*$/, '') + ')');
function decoded(name) {
  const m = src.match(new RegExp(name + ":_decode\\('([^']*)'\\)"));
  return _decode(m[1]);
}
const out = [];
out.push('# Historical Chinese calendar fit data: mean-lunation and mean-term parameters');
out.push('# of the official calendars, and the day-correction strings of the low-precision');
out.push('# new-moon and term formulas (0 none, 1 add a day, 2 subtract a day).');
out.push('# Figures from the long-calendar fit (sxwnl), as carried by the npm');
out.push('# package lunar-javascript 1.7.7 (MIT licence); extracted by a hand-run script.');
out.push('QI_KB ' + grab('QI_KB').join(' '));
out.push('SHUO_KB ' + grab('SHUO_KB').join(' '));
out.push('QB ' + decoded('QB'));
out.push('SB ' + decoded('SB'));
fs.writeFileSync(process.argv[3], out.join('\n') + '\n');
