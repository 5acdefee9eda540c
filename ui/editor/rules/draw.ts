// Reading a lottery draw out of a record's source text, the page's own way:
// either one number with its role ("香港特码 08") or a whole published draw
// ("福彩 03.07.12.19.25.31.09"), with the lottery type taken from the nearest
// type word. Only the first 120 characters of the source are read.
//
//   readDraw('香港特码 08', 8) → { type: '香术', draw: '香术特码 08', numbers: [8], back: [8], hitIndex: 0, role: 'special' }
//   readDraw('大乐透 01.02.03.04.05.06.07', 1) → type 体术, front 01–05, back 06 07, hitIndex 0
//   drawSentence(福彩 draw, 31) == '本条术号 31 的号码排序第 6 位'

export type DrawType = '澳术' | '香术' | '福术' | '体术';

export interface DrawInfo {
  type: DrawType;
  draw: string;
  numbers: number[];
  front: number[];
  back: number[];
  /** Position of the record's number in `numbers`, −1 when absent. */
  hitIndex: number;
  /** null for a whole draw */
  role: 'flat' | 'special' | null;
}

export const pad2 = (n: number): string => String(n).padStart(2, '0');

const HEAD_LENGTH = 120;
const ROLE_REACH = 16;
const DRAW_REACH = 16;
const DALETOU_REACH = 60;

// Longest alternatives first, so that 澳门 is read as one word and not as 澳.
const typeWords = /澳术|香术|福术|体术|大乐透|澳门|香港|澳|福|门|香|乐/g;
const typeOfWord: Record<string, DrawType> = {
  澳术: '澳术',
  澳门: '澳术',
  澳: '澳术',
  门: '澳术',
  香术: '香术',
  香港: '香术',
  香: '香术',
  福术: '福术',
  福: '福术',
  体术: '体术',
  大乐透: '体术',
  乐: '体术',
};
const roleWithNumber = /(特码|特数|特别号|平码)\s*(\d{1,2})(?!\d)/;
const roleWord = /特码|特数|特别号|平码/;
const numberRun = /(?<!\d)\d{1,2}(?!\d)(?:\s*[.．]\s*\d{1,2}(?!\d))+/;

interface Word {
  word: string;
  /** start and end in characters (code points) */
  start: number;
  end: number;
}

/** Code points before UTF-16 position `i` of `s`. */
const charsBefore = (s: string, i: number): number => Array.from(s.slice(0, i)).length;

function findWords(head: string): Word[] {
  const out: Word[] = [];
  for (const m of head.matchAll(typeWords)) {
    const start = charsBefore(head, m.index);
    out.push({ word: m[0], start, end: start + Array.from(m[0]).length });
  }
  return out;
}

/** The word with the smallest distance; the earlier one on a tie. */
function nearest(words: Word[], distance: (w: Word) => number): Word | null {
  let best: Word | null = null;
  for (const w of words) if (best === null || distance(w) < distance(best)) best = w;
  return best;
}

export function readDraw(source: string, shu: number): DrawInfo | null {
  const head = Array.from(source).slice(0, HEAD_LENGTH).join('');
  const words = findWords(head);

  if (roleWord.test(head)) {
    const m = roleWithNumber.exec(head);
    if (!m) return null;
    const roleStart = charsBefore(head, m.index);
    const distance = (w: Word) => Math.abs(w.start - roleStart);
    const word = nearest(
      words.filter((w) => distance(w) <= ROLE_REACH),
      distance,
    );
    if (!word) return null;
    const type = typeOfWord[word.word];
    const number = Number(m[2]);
    const role = m[1] === '平码' ? 'flat' : 'special';
    return {
      type,
      draw: `${type}${role === 'flat' ? '平码' : '特码'} ${pad2(number)}`,
      numbers: [number],
      front: role === 'flat' ? [number] : [],
      back: role === 'special' ? [number] : [],
      hitIndex: number === shu ? 0 : -1,
      role,
    };
  }

  const run = numberRun.exec(head);
  if (!run) return null;
  const runStart = charsBefore(head, run.index);
  const runEnd = runStart + run[0].length;
  const gap = (w: Word) => (w.end <= runStart ? runStart - w.end : w.start - runEnd);
  const near = words.filter((w) => gap(w) >= 0 && gap(w) <= (w.word === '大乐透' ? DALETOU_REACH : DRAW_REACH));
  if (near.length === 0) return null;
  const daletou = near.filter((w) => w.word === '体术' || w.word === '大乐透');
  const word = nearest(daletou.length > 0 ? daletou : near, gap)!;
  const type = typeOfWord[word.word];
  const numbers = run[0].replace(/\s+/g, '').split(/[.．]/).map(Number);
  if (numbers.length < 4) return null;
  const backCount = Math.min(type === '体术' ? 2 : 1, numbers.length - 1);
  return {
    type,
    draw: `${type} ${numbers.map(pad2).join('.')}`,
    numbers,
    front: numbers.slice(0, numbers.length - backCount),
    back: numbers.slice(numbers.length - backCount),
    hitIndex: numbers.indexOf(shu),
    role: null,
  };
}

/** The line under the draw's numbers. */
export function drawSentence(info: DrawInfo, shu: number): string {
  const n = pad2(shu);
  if (info.role !== null && info.hitIndex === 0) return `本条术号 ${n} 的${info.role === 'flat' ? '平码' : '特码'}`;
  if (info.role === null && info.hitIndex >= 0) return `本条术号 ${n} 的号码排序第 ${info.hitIndex + 1} 位`;
  return `本条术号 ${n} 不在中奖号码内`;
}
