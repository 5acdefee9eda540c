#!/usr/bin/env node
// Photographs manuscript.svg into hetu-luoshu.jpg (1400 × 1867) with the
// system's Chromium, so the shipped JPEG is reproducible from our own drawing.
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = (p) => fileURLToPath(new URL(p, import.meta.url));
const svg = readFileSync(here('./manuscript.svg'), 'utf8');
const browser = await chromium.launch({ executablePath: process.env.VEYDRA_CHROMIUM ?? '/usr/bin/chromium' });
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1867 } });
  await page.setContent(`<body style="margin:0">${svg}</body>`);
  const jpeg = await page.screenshot({ type: 'jpeg', quality: 82, clip: { x: 0, y: 0, width: 1400, height: 1867 } });
  writeFileSync(here('./hetu-luoshu.jpg'), jpeg);
  console.log('wrote hetu-luoshu.jpg', jpeg.length, 'bytes');
} finally {
  await browser.close();
}
