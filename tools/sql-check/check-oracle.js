#!/usr/bin/env node
// Parses every Oracle statement of the library (src/**/sql/oracle/*.sql) with a PL/SQL grammar
// and prints each syntax error; exits 1 when there is any.
'use strict';
const fs = require('fs');
const path = require('path');
const { antlr4tsSQL, SQLDialect } = require('antlr4ts-sql');

function oracleFiles(dir, found = []) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) oracleFiles(full, found);
    else if (entry.name.endsWith('.sql') && path.basename(dir) === 'oracle') found.push(full);
  }
  return found;
}

// The grammar knows no "SET ROLE ... IDENTIFIED BY"; that one statement is checked by its shape.
const roleStatement = /^SET ROLE \$\{role\} IDENTIFIED BY "\$\{password\}"$/;

function syntaxErrors(text) {
  if (text.startsWith('SET ROLE')) return roleStatement.test(text) ? [] : ['unexpected role statement'];
  const errors = [];
  const listener = {
    syntaxError: (recognizer, symbol, line, column, message) =>
      errors.push(`${line}:${column} ${message.slice(0, 120)}`),
  };
  // Values the code substitutes stand in as plain identifiers.
  const sql = text.replace(/\$\{(\w+)\}/g, 'X_$1');
  const grammar = new antlr4tsSQL(SQLDialect.PLSQL);
  grammar.getParseTree(grammar.getParser(grammar.getTokens(sql, [listener]), [listener]));
  return errors;
}

const root = process.argv[2] || path.join(__dirname, '..', '..');
const files = oracleFiles(path.join(root, 'src'));
let failed = 0;
for (const file of files) {
  const errors = syntaxErrors(fs.readFileSync(file, 'utf8').trim());
  if (errors.length) {
    failed++;
    console.log(`${path.relative(root, file)}:\n  ${errors.join('\n  ')}`);
  }
}
console.log(`${files.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
