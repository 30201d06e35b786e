// The status page's live part: follows the program's event stream and shows
// each status it sends. The server has already rendered the page, so without
// this script the page still shows the state (and reloads every 10 s).
(function () {
  'use strict';

  var texts = JSON.parse(document.getElementById('kiv-texts').textContent);
  var last = null;
  var receivedAt = 0;

  function $(id) { return document.getElementById(id); }

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  }

  function seconds(hms) {
    var p = hms.split(':');
    return Number(p[0]) * 3600 + Number(p[1]) * 60 + Number(p[2] || 0);
  }

  function two(n) { return (n < 10 ? '0' : '') + n; }

  // The same form as the server's: "mm:ss lagi", "h:mm:ss lagi" from an hour on.
  function countdown(nowSeconds, at) {
    if (!at) return '';
    var s = seconds(at) - nowSeconds;
    if (s < 0) return '';
    var mmss = two(Math.floor(s / 60) % 60) + ':' + two(s % 60);
    return texts.remaining.replace('%1', s >= 3600 ? Math.floor(s / 3600) + ':' + mmss : mmss);
  }

  // A journal line's result is its last field; the server marks the same
  // words in the page it renders.
  function mark(line) {
    var result = line.split(' | ').pop().trim();
    var words = ['late', 'error', 'skipped', 'unconfirmed'];
    for (var i = 0; i < words.length; i++) {
      var w = words[i];
      if (result === w || result.indexOf(w + ' ') === 0 || result.indexOf(w + ':') === 0) return w;
    }
    return '';
  }

  function milestoneName(code) {
    return texts.milestones[code] || code;
  }

  // zoneOn is the server's reading of the controller's report, one flag
  // per zone, empty while the zones are unknown.
  function renderZones(zoneOn) {
    var list = $('zones');
    list.textContent = '';
    var known = zoneOn.length === 8;
    for (var n = 1; n <= 8; n++) {
      var state = !known ? 'unknown' : zoneOn[n - 1] ? 'on' : 'off';
      var li = el('li', 'zone ' + state);
      li.setAttribute('data-zone', String(n));
      li.appendChild(el('span', 'n', n));
      li.appendChild(el('span', 's', texts[state]));
      list.appendChild(li);
    }
    $('zones-note').hidden = known;
  }

  function renderRoom(room, nowSeconds) {
    var card = el('article', room.active ? 'room' : 'room inactive');
    card.setAttribute('data-room', String(room.number));
    var h = el('h3');
    h.appendChild(el('span', 'num', texts.room + ' ' + room.number));
    h.appendChild(document.createTextNode(' '));
    h.appendChild(el('span', 'name', room.name));
    if (!room.active) {
      h.appendChild(document.createTextNode(' '));
      h.appendChild(el('span', 'tag', texts.inactive));
    }
    card.appendChild(h);
    var dl = el('dl');
    [[texts.start, 'start', room.start || '--:--'],
     [texts.duration, 'duration', room.duration + ' ' + texts.minutes]].forEach(function (f) {
      var d = el('div');
      d.appendChild(el('dt', null, f[0]));
      d.appendChild(el('dd', f[1], f[2]));
      dl.appendChild(d);
    });
    card.appendChild(dl);
    var bar = el('div', 'progress');
    var p = el('progress');
    p.max = 100;
    p.value = room.progress;
    bar.appendChild(p);
    bar.appendChild(el('span', 'pct', room.progress + ' %'));
    card.appendChild(bar);
    var next = el('p', 'next', texts.next + ': ');
    if (room.next) {
      next.appendChild(el('b', 'what', milestoneName(room.next.code)));
      next.appendChild(document.createTextNode(' '));
      next.appendChild(el('span', 'at', room.next.time));
      next.appendChild(document.createTextNode(' '));
      var c = el('span', 'countdown', countdown(nowSeconds, room.next.time));
      c.setAttribute('data-at', room.next.time);
      next.appendChild(c);
    } else {
      next.appendChild(document.createTextNode(texts.none));
    }
    card.appendChild(next);
    return card;
  }

  // lines are the file's, whose words the colours follow; shown are the same
  // lines in the program's language.
  function renderJournal(lines, shown) {
    var list = $('journal');
    list.textContent = '';
    if (lines.length === 0) {
      list.appendChild(el('li', 'empty', texts.noJournal));
      return;
    }
    for (var i = lines.length - 1; i >= 0; i--)
      list.appendChild(el('li', mark(lines[i]) || null, (shown || lines)[i]));
  }

  function render(s) {
    $('time').textContent = s.time;
    $('date').textContent = s.date;
    var auto = $('automatic');
    auto.className = s.automatic ? 'on' : 'off';
    auto.textContent = s.automatic ? texts.automaticOn : texts.automaticOff;
    var port = $('port-state');
    port.className = s.port.open ? 'on' : 'off';
    port.textContent = s.port.open ? texts.portOpen : texts.portClosed;
    $('port-device').textContent = s.port.device;
    $('port-error').textContent = s.port.error;
    $('source').textContent = s.source;
    $('last-error').textContent = s.lastError;
    $('error').hidden = !s.lastError;
    renderZones(s.zoneOn);
    var rooms = $('rooms');
    rooms.textContent = '';
    var now = seconds(s.time);
    s.rooms.forEach(function (room) { rooms.appendChild(renderRoom(room, now)); });
    if (s.rooms.length === 0) rooms.appendChild(el('p', 'note', texts.noRooms));
    renderJournal(s.journal, s.journalShown);
  }

  // Between two events the countdowns go on by the browser's own clock.
  function tick() {
    if (!last) return;
    var now = seconds(last.time) + Math.floor((Date.now() - receivedAt) / 1000);
    var spans = document.querySelectorAll('.countdown[data-at]');
    for (var i = 0; i < spans.length; i++)
      spans[i].textContent = countdown(now, spans[i].getAttribute('data-at'));
  }

  function showLive(on) {
    var live = $('live');
    live.hidden = false;
    live.className = on ? 'live on' : 'live off';
    live.textContent = on ? texts.live : texts.reconnecting;
  }

  function connect() {
    var events = new EventSource('/events');
    events.onopen = function () { showLive(true); };
    events.onmessage = function (e) {
      last = JSON.parse(e.data);
      receivedAt = Date.now();
      render(last);
      showLive(true);
    };
    events.onerror = function () {
      showLive(false);
      // The browser reconnects by itself after the server's "retry:"; a
      // stream it gave up on (an answer other than 200) is opened anew.
      if (events.readyState === EventSource.CLOSED) setTimeout(connect, 5000);
    };
  }

  document.documentElement.classList.add('scripted');
  connect();
  setInterval(tick, 1000);
})();
