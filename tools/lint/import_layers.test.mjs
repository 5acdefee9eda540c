// The import-layer check on small trees written to a temporary folder.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, describe, it } from 'node:test';
import { checkTree, findCircles, importGraph, importSpecifiers } from './import_layers.mjs';

const roots = [];
after(() => roots.forEach((r) => rmSync(r, { recursive: true, force: true })));

function tree(files) {
  const root = mkdtempSync(join(tmpdir(), 'layers-'));
  roots.push(root);
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), text);
  }
  return root;
}

describe('importSpecifiers', () => {
  it('reads every form of import and leaves packages out', () => {
    const text = [
      "import React from 'react';",
      "import { a,\n  b } from './a';",
      "import type { T } from '../types';",
      "export { c } from './c';",
      "export * from './d';",
      "import './style.css';",
      "const e = await import('./e');",
      "// import { f } from './not-this';",
      'const s = \'from "./nor-this"\';',
    ].join('\n');
    assert.deepEqual(importSpecifiers(text), ['./a', '../types', './c', './d', './style.css', './e']);
  });
});

describe('checkTree', () => {
  const cases = [
    {
      note: 'a frame that takes its screens from start-up',
      files: {
        'frame/index.ts': "export { AppFrame } from './app_frame';",
        'frame/app_frame.tsx': "import type { Registry } from './screens';\nexport const AppFrame = (r: Registry) => r;",
        'frame/screens.ts': 'export type Registry = object;',
        'screens/list/list.tsx': "import { AppFrame } from '../../frame';\nexport const List = AppFrame;",
        'startup/registry.tsx': "import { List } from '../screens/list/list';\nexport const screens = { List };",
        'startup/parts.tsx': "import { screens } from './registry';\nimport '../frame';\nexport const s = screens;",
      },
      ok: true,
      lines: [/6 files, 6 imports, no circle, layers point one way$/],
    },
    {
      note: 'a screen that hosts others takes them from the registry, not by importing them',
      files: {
        'frame/screens.ts': 'export type Registry = { form: unknown };',
        'screens/workbench/bench.tsx':
          "import type { Registry } from '../../frame/screens';\nexport const Bench = (r: Registry) => r.form;",
        'screens/workbench/bench.test.tsx': "import { Form } from '../compose/form';\nexport const t = Form;",
        'screens/compose/form.tsx': "import { helper } from './helper';\nexport const Form = helper;",
        'screens/compose/helper.ts': 'export const helper = 1;',
      },
      ok: true,
      lines: [/5 files, 3 imports, no circle, layers point one way$/],
    },
    {
      note: 'a screen importing another screen, and a registry inside the screens folder',
      files: {
        'screens/workbench/overlay.tsx': "import { Form } from '../compose';\nexport const Overlay = Form;",
        'screens/compose/index.ts': "export { Form } from './form';",
        'screens/compose/form.tsx': 'export const Form = 1;',
        'screens/registry.tsx':
          "import { Form } from './compose';\nimport { Overlay } from './workbench/overlay';\nexport const r = { Form, Overlay };",
      },
      ok: false,
      lines: [
        'import between screens: screens/registry.tsx → screens/compose/index.ts',
        'import between screens: screens/registry.tsx → screens/workbench/overlay.tsx',
        'import between screens: screens/workbench/overlay.tsx → screens/compose/index.ts',
      ],
    },
    {
      note: 'a frame that imports the registry of the screens that import it',
      files: {
        'frame/index.ts': "export { AppFrame } from './app_frame';",
        'frame/app_frame.tsx': "import { screens } from '../screens/registry';\nexport const AppFrame = screens;",
        'screens/list/list.tsx': "import { AppFrame } from '../../frame';\nexport const List = AppFrame;",
        'screens/registry.tsx': "import { List } from './list/list';\nexport const screens = { List };",
      },
      ok: false,
      lines: [
        'import circle of 4 files: frame/app_frame.tsx, frame/index.ts, screens/list/list.tsx, screens/registry.tsx',
        'import against the layers: frame/app_frame.tsx → screens/registry.tsx',
        'import between screens: screens/registry.tsx → screens/list/list.tsx',
      ],
    },
    {
      note: 'a circle of types only, inside one layer',
      files: {
        'store/a.ts': "import type { B } from './b';\nexport type A = B[];",
        'store/b.ts': "import type { A } from './a';\nexport type B = { a: A };",
      },
      ok: false,
      lines: ['import circle of 2 files: store/a.ts, store/b.ts'],
    },
    {
      note: 'a dynamic import from the store up to a screen',
      files: {
        'store/load.ts': "export const load = () => import('../screens/list');",
        'screens/list.tsx': 'export const List = 1;',
      },
      ok: false,
      lines: ['import against the layers: store/load.ts → screens/list.tsx'],
    },
    {
      note: 'a unit test may import from above its folder, but not in a circle',
      files: {
        'store/save.ts': 'export const save = 1;',
        'store/save.test.ts': "import { repair } from '../startup/repair';\nexport const t = repair;",
        'startup/repair.ts': "import { save } from '../store/save';\nexport const repair = save;",
        'frame/a.test.ts': "import { b } from './b';\nexport const a = 1;",
        'frame/b.ts': "import { a } from './a.test';\nexport const b = a;",
      },
      ok: false,
      lines: ['import circle of 2 files: frame/a.test.ts, frame/b.ts'],
    },
    {
      note: 'tests and entry points outside the layers, styles and packages ignored',
      files: {
        'main.tsx': "import { s } from './startup/parts';\nimport './styles/index.css';\nexport default s;",
        'startup/parts.tsx': "import { x } from '../e2e/harness';\nexport const s = x;",
        'e2e/harness.ts': "import { chromium } from 'playwright-core';\nexport const x = chromium;",
      },
      ok: true,
      lines: [/3 files, 2 imports, no circle/],
    },
    {
      note: 'the editor page keeps to itself, tests included, and nothing else reaches into it',
      files: {
        'editor/app.ts': "import { parse } from './rules/records';\nexport const app = parse;",
        'editor/rules/records.ts': 'export const parse = 1;',
        'editor/rules/records.test.ts': "import { save } from '../../store/save';\nexport const t = save;",
        'editor/view/row.ts': "import { Button } from '../../frame/button';\nexport const row = Button;",
        'store/save.ts': 'export const save = 1;',
        'frame/button.ts': 'export const Button = 1;',
        'e2e/editor.test.ts': "import { app } from '../editor/app';\nexport const e = app;",
      },
      ok: false,
      lines: [
        'import across a separate folder: e2e/editor.test.ts → editor/app.ts',
        'import across a separate folder: editor/rules/records.test.ts → store/save.ts',
        'import across a separate folder: editor/view/row.ts → frame/button.ts',
      ],
    },
  ];
  for (const c of cases) {
    it(c.note, () => {
      const answer = checkTree(tree(c.files));
      assert.equal(answer.ok, c.ok);
      assert.equal(answer.lines.length, c.lines.length);
      c.lines.forEach((expected, k) =>
        expected instanceof RegExp ? assert.match(answer.lines[k], expected) : assert.equal(answer.lines[k], expected),
      );
    });
  }
});

describe('findCircles', () => {
  it('names two separate circles and leaves a tail that only leads into one out', () => {
    const graph = new Map([
      ['a', ['b']],
      ['b', ['a']],
      ['c', ['d']],
      ['d', ['e']],
      ['e', ['c']],
      ['tail', ['a']],
    ]);
    assert.deepEqual(findCircles(graph), [
      ['a', 'b'],
      ['c', 'd', 'e'],
    ]);
  });

  it('resolves a folder import to its index file', () => {
    const root = tree({
      'frame/index.ts': "export * from './a';",
      'frame/a.ts': "import { b } from '.';\nexport const a = b;",
    });
    assert.deepEqual(findCircles(importGraph(root)), [['frame/a.ts', 'frame/index.ts']]);
  });
});
