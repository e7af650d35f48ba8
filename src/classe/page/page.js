const donnees = JSON.parse(document.getElementById('donnees').textContent);
const couleurs = ['#ffd27f', '#9fd3ff', '#b6f2a0', '#f7a8c8', '#d5b8ff', '#ffe98a', '#9ff0e4', '#ffb3a1'];
function element(nom, attributs, texte) {
  const e = document.createElement(nom);
  for (const [k, v] of Object.entries(attributs || {})) e.setAttribute(k, v);
  if (texte !== undefined) e.textContent = texte;
  return e;
}
function chaleur(v) { return 'hsl(0, 80%, ' + (100 - 50 * v) + '%)'; }
// Les sources d'une soumission, les lignes de chaque étendue [fichier, première, dernière]
// sur la couleur de son rang.
function cote(s, etendues) {
  const div = element('div');
  div.appendChild(element('h3', {}, s.nom));
  const couleurDeLigne = s.fichiers.map(() => new Map());
  etendues.forEach((e, k) => {
    for (let n = e[1]; n <= e[2]; ++n) if (!couleurDeLigne[e[0]].has(n)) couleurDeLigne[e[0]].set(n, k);
  });
  // Les lignes reprises du modèle : grisées, jamais comme une suite commune.
  const retirees = s.fichiers.map(() => new Set());
  (s.retirees || []).forEach(e => { for (let n = e[1]; n <= e[2]; ++n) retirees[e[0]].add(n); });
  s.fichiers.forEach((f, i) => {
    div.appendChild(element('h4', {}, f.nom));
    const pre = element('pre');
    f.texte.split('\n').forEach((ligne, n) => {
      const span = element('span', {class: 'ligne', 'data-n': n + 1}, ligne);
      const k = couleurDeLigne[i].get(n + 1);
      if (retirees[i].has(n + 1)) {
        span.classList.add('modele');
        span.title = 'repris du modèle';
      } else if (k !== undefined) {
        span.classList.add('apparie');
        span.setAttribute('data-appariement', k);
        span.style.background = couleurs[k % couleurs.length];
      }
      pre.appendChild(span);
    });
    div.appendChild(pre);
  });
  return div;
}
function coteACote(a, b, etenduesA, etenduesB) {
  const cotes = element('div', {class: 'cote-a-cote'});
  cotes.appendChild(cote(a, etenduesA));
  cotes.appendChild(cote(b, etenduesB));
  return cotes;
}
function matrice(p, a, b) {
  const div = element('div');
  div.appendChild(element('h3', {}, 'Similitudes des blocs (lignes : ' + a.nom + ', colonnes : ' + b.nom + ')'));
  if (!p.matrice) {
    div.appendChild(element('p', {}, 'Trop de blocs pour montrer leur matrice.'));
    return div;
  }
  const table = element('table', {class: 'matrice'});
  p.matrice.forEach((rangee, i) => {
    const tr = element('tr');
    rangee.forEach((v, j) => {
      const td = element('td', {title: 'bloc ' + (i + 1) + ' ~ bloc ' + (j + 1) + ' : ' + v}, v.toFixed(1));
      td.style.background = chaleur(v);
      const k = p.apparies.findIndex(m => m[0] === i && m[1] === j);
      if (k >= 0) { td.classList.add('apparie'); td.style.background = couleurs[k % couleurs.length]; }
      tr.appendChild(td);
    });
    table.appendChild(tr);
  });
  div.appendChild(table);
  return div;
}
function montrer(rang, vue) {
  const p = donnees.paires[rang - 1];
  const detail = document.getElementById('detail');
  detail.replaceChildren();
  document.querySelectorAll('tr.choisie').forEach(t => t.classList.remove('choisie'));
  if (!p) {
    if (rang > 0) detail.appendChild(element('p', {}, 'Cette paire n\'est pas détaillée dans ce rapport.'));
    return;
  }
  const ligne = document.getElementById('rang-' + rang);
  if (ligne) {
    ligne.classList.add('choisie');
    ligne.scrollIntoView({block: 'nearest'});
  }
  const a = donnees.soumissions[p.a], b = donnees.soumissions[p.b];
  detail.appendChild(element('h2', {}, 'Paire ' + rang + ' : ' + a.nom + ' ~ ' + b.nom + ' (' + p.score + ' %, blocs ' + p.score_blocs + ' %)'));
  const choix = element('p', {class: 'vues'});
  [['tuiles', 'Suites communes'], ['blocs', 'Blocs appariés']].forEach(([nom, titre]) => {
    const bouton = element('a', {href: '#paire-' + rang + (nom === 'blocs' ? '-blocs' : ''), class: nom === vue ? 'vue choisie' : 'vue'}, titre);
    choix.appendChild(bouton);
  });
  detail.appendChild(choix);
  if (vue === 'blocs') {
    const bloc = (s, k) => s.blocs[k];
    detail.appendChild(coteACote(a, b, p.apparies.map(m => bloc(a, m[0])), p.apparies.map(m => bloc(b, m[1]))));
    detail.appendChild(matrice(p, a, b));
  } else {
    detail.appendChild(element('p', {}, p.tuiles.length ? 'Les plus longues suites communes, chacune de sa couleur des deux côtés.' : 'Aucune suite commune assez longue.'));
    detail.appendChild(coteACote(a, b, p.tuiles.map(t => t.slice(0, 3)), p.tuiles.map(t => t.slice(3, 6))));
  }
}
function dessinerCarte() {
  const n = donnees.noms.length, carte = document.getElementById('carte');
  const cote = Math.max(2, Math.min(16, Math.floor(640 / Math.max(n, 1))));
  carte.width = carte.height = n * cote;
  const g = carte.getContext('2d');
  // Les couleurs vont du plus bas au plus haut score de la classe : ce qui compte, ce sont
  // les paires qui se détachent des autres.
  let bas = Infinity, haut = -Infinity;
  for (let i = 0; i < n; ++i) for (let j = 0; j < n; ++j) if (i !== j) {
    bas = Math.min(bas, donnees.carte[i * n + j]);
    haut = Math.max(haut, donnees.carte[i * n + j]);
  }
  const relatif = v => haut > bas ? (v - bas) / (haut - bas) : v / 100;
  for (let i = 0; i < n; ++i) for (let j = 0; j < n; ++j) {
    g.fillStyle = i === j ? '#ccc' : chaleur(relatif(donnees.carte[i * n + j]));
    g.fillRect(j * cote, i * cote, cote, cote);
  }
  carte.onmousemove = e => {
    const i = Math.floor(e.offsetY / cote), j = Math.floor(e.offsetX / cote);
    if (i < n && j < n && i !== j) carte.title = donnees.noms[i] + ' ~ ' + donnees.noms[j] + ' : ' + donnees.carte[i * n + j] + ' %';
  };
  carte.onclick = e => {
    const i = Math.floor(e.offsetY / cote), j = Math.floor(e.offsetX / cote);
    const rang = donnees.rangs[Math.min(i, j) * n + Math.max(i, j)];
    if (rang) location.hash = 'paire-' + rang;
  };
}
document.querySelectorAll('tr.paire').forEach(t => t.onclick = () => { location.hash = 'paire-' + t.dataset.rang; });
function selonAdresse() {
  const m = /^#paire-(\d+)(-blocs)?$/.exec(location.hash);
  montrer(m ? Number(m[1]) : (donnees.paires.length ? 1 : 0), m && m[2] ? 'blocs' : 'tuiles');
}
window.onhashchange = () => {
  selonAdresse();
  document.getElementById('detail').scrollIntoView();
};
dessinerCarte();
selonAdresse();
