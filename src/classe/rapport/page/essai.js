// Un essai de la page dans un navigateur sans interface : ouverte à l'adresse
// #essai:tri=COLONNE:filtre=NOM:tuile=K, elle range le classement selon COLONNE (dans un sens
// puis dans l'autre), le filtre par NOM, se déplace au clavier et ouvre une paire par Entrée,
// clique sa suite commune K, passe à la paire suivante puis revient, et écrit ce qu'elle a vu
// dans #essai, pour que le test le compare à ce qu'il attend.
(() => {
  // ?haut : où est la vue de la paire de l'adresse (#paire-N) une fois la page ouverte.
  if (location.search === '?haut') {
    const haut = Math.round(document.getElementById('detail').getBoundingClientRect().top);
    document.body.appendChild(element('pre', {id: 'essai'}, 'haut = ' + haut + '\ndefilement = ' + (scrollY > 0 ? 'oui' : 'non')));
    return;
  }
  // ?repli : si une boîte de code de la paire ouverte déborde à droite, et combien de ses
  // lignes se replient (plus hautes qu'une ligne).
  if (location.search === '?repli') {
    const boites = [...document.querySelectorAll('#detail .source')];
    const lignes = boites.flatMap(b => [...b.querySelectorAll('.ligne')]);
    const haute = lignes.length ? Math.min(...lignes.map(l => l.getBoundingClientRect().height)) : 0;
    const repliees = lignes.filter(l => l.getBoundingClientRect().height > 1.5 * haute).length;
    const deborde = boites.some(b => b.scrollWidth > b.clientWidth + 1);
    document.body.appendChild(element('pre', {id: 'essai'}, 'repliées = ' + repliees + '\ndéborde = ' + (deborde ? 'oui' : 'non')));
    return;
  }
  // #mesure : le temps écoulé depuis le début du chargement, une fois la vue d'ensemble faite.
  if (location.hash === '#mesure') {
    document.body.appendChild(element('pre', {id: 'mesure'}, String(Math.round(performance.now()))));
    return;
  }
  const m = /^#essai(.*)$/.exec(location.hash);
  if (!m) return;
  const parametres = Object.fromEntries(m[1].split(':').filter(x => x).map(x => x.split('=')));
  const vu = [];
  const noter = (cle, valeur) => vu.push(cle + ' = ' + valeur);
  const rangs = () => visibles().map(tr => tr.dataset.rang).join(',');
  const titre = () => (document.querySelector('#detail h2') || {textContent: ''}).textContent;
  const touche = (cible, key) => cible.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true}));
  // La ligne en haut de la boîte d'un côté : "fichier:ligne".
  const enHaut = c => {
    const haut = c.getBoundingClientRect().top;
    for (const pre of c.querySelectorAll('pre')) {
      for (const span of pre.children) {
        if (span.getBoundingClientRect().bottom > haut + 1) return pre.previousElementSibling.firstChild.textContent.replace(/ \(.*$/, '') + ':' + span.dataset.n;
      }
    }
    return '';
  };
  try {
    noter('déborde', document.documentElement.scrollWidth > window.innerWidth ? 'oui' : 'non');
    noter('classement', rangs());
    const bouton = document.querySelector('#classement th button[data-tri=' + (parametres.tri || 'a') + ']');
    bouton.click();
    noter('rangé', rangs());
    bouton.click();
    noter('rangé, inversé', rangs());
    document.querySelector('#classement th button[data-tri=rang]').click();
    if (parametres.filtre !== undefined) {
      filtre.value = parametres.filtre;
      filtre.dispatchEvent(new Event('input'));
      noter('filtré', rangs());
      filtre.value = '';
      filtre.dispatchEvent(new Event('input'));
    }
    document.body.focus();
    touche(document.body, 'j');
    touche(document.activeElement, 'j');
    touche(document.activeElement, 'ArrowDown');
    touche(document.activeElement, 'k');
    noter('ligne au clavier', document.activeElement.dataset.rang);
    touche(document.activeElement, 'Enter');
    noter('ouverte au clavier', titre());
    const boites = [...document.querySelectorAll('#detail .source')];
    noter('au départ', boites.map(enHaut).join(' | '));
    const suite = document.querySelector('#detail tr.suite[data-tuile="' + (parametres.tuile || 0) + '"]');
    if (suite) {
      suite.click();
      noter('après la suite', boites.map(enHaut).join(' | '));
    }
    touche(document.body, 'n');
    noter('suivante', titre());
    touche(document.body, 'p');
    noter('précédente', titre());
  } catch (e) {
    noter('erreur', e.message);
  }
  document.body.appendChild(element('pre', {id: 'essai'}, vu.join('\n')));
})();
