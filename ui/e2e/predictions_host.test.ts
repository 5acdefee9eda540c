// The prediction flow inside the real host window: add a prediction, open its
// detail and choose the record behind a number; after the program is closed
// and started again on the same data folder, the choice is still there (the
// web view keeps its local storage in the data folder). Skipped without the
// automation build.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { row, storeDocument } from './records_fixture';
import { startHost, canRunHost as canRun, useHostWindow, waitFor } from './host_window';

const { home } = useHostWindow('veydra-predictions-host-');

describe.skipIf(!canRun)('predictions inside the host', () => {
  it('adds, chooses a record and finds the choice after a restart', async () => {
    const folder = join(home, 'com.orvane.veydra');
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      join(folder, 'store.json'),
      storeDocument([
        row({ id: 'rec.five', shu: 5, content: '檐下五只燕子', source: '澳术平码 05' }),
        row({ id: 'rec.other', shu: 9, content: '九只', source: '澳术平码 09' }),
      ]),
    );
    let host = await startHost({ dataHome: home });
    try {
      await waitFor(host, "return document.querySelector('.rtable') !== null");
      await host.execute("location.hash = '#/predictions'");
      await waitFor(host, "return document.querySelector('.predempty') !== null");
      await host.click('button[aria-label="新增推算"]');
      for (const [i, n] of ['5', '12', '23', '34', '45', '6'].entries())
        await host.type(`input[aria-label="平码第 ${i + 1} 位"]`, n);
      await host.type('input[aria-label="特码第 1 位"]', '7');
      await host.click('.predform button[type="submit"]');
      await waitFor(host, "return document.querySelectorAll('.predrow').length === 1");
      await host.click('.predrow__open');
      await waitFor(host, "return document.querySelector('.predsec__count')?.textContent === '1 条来源'");
      await host.click('.predsec__head');
      await host.click('.predcard .btn--primary');
      await waitFor(
        host,
        "return document.querySelector('.predcard--chosen .predcard__content')?.textContent === '檐下五只燕子'",
      );
    } finally {
      await host.close();
    }

    host = await startHost({ dataHome: home });
    try {
      await waitFor(host, "return document.querySelector('.rtable') !== null");
      await host.execute("location.hash = '#/predictions'");
      await waitFor(host, "return document.querySelectorAll('.predrow').length === 1");
      expect(await host.execute("return [...document.querySelectorAll('.predball--chosen')].map((e) => e.textContent)")).toEqual([
        '05',
      ]);
      await host.click('.predrow__open');
      await waitFor(host, "return document.querySelector('.predsec--chosen') !== null");
      await host.click('.predsec__head');
      expect(await host.text('.predcard--chosen .predcard__content')).toBe('檐下五只燕子');
      const stored = await host.execute("return localStorage.getItem('kq-almanac.prediction-choices.v1')");
      expect(JSON.parse(String(stored))).toEqual({
        [String(await host.execute("return JSON.parse(localStorage.getItem('kq-almanac.predictions.v1'))[0].id"))]: {
          'flat-0': 'rec.five',
        },
      });
    } finally {
      await host.close();
    }
  });
});
