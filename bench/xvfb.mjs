// What the window and page benchmarks share: a virtual screen of their own and the process tree
// of the program they measure (its web processes are its descendants), with their processor time.
import { spawn } from 'node:child_process';
import fs from 'node:fs';

const uyu = (ms) => new Promise((r) => setTimeout(r, ms));

// Starts Xvfb on a free display with a 1600 by 1000 screen; `ek` goes to its command line
// (for example -fbdir). Answers the process and the DISPLAY value.
export async function xvfbAc(ek = []) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', ...ek, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  let ekranNo = '';
  xvfb.stdio[3].on('data', (d) => (ekranNo += d));
  for (let i = 0; i < 200 && !/\d+\n/.test(ekranNo); i++) await uyu(50);
  return { xvfb, ekran: `:${ekranNo.trim()}` };
}

// Every descendant of `pid`, children before their own children.
export function soylar(pid) {
  const sonuc = [];
  for (const ad of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(ad)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${ad}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) sonuc.push(Number(ad), ...soylar(Number(ad)));
    } catch {
      // the process ended meanwhile
    }
  }
  return sonuc;
}

// User and system time of one process in clock ticks, or null once it is gone.
export function islemciZamani(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const alanlar = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(alanlar[11]) + Number(alanlar[12]);
  } catch {
    return null;
  }
}

// Voluntary and involuntary context switches of a process (or of one thread, "PID/task/TID"): how
// often it woke up; null once it is gone.
export function uyanmalar(pid) {
  try {
    const d = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    return Number(d.match(/voluntary_ctxt_switches:\s+(\d+)/)[1]) + Number(d.match(/nonvoluntary_ctxt_switches:\s+(\d+)/)[1]);
  } catch {
    return null;
  }
}

// The short name of a process, or "?" once it is gone.
export function surecAdi(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '?';
  }
}
